// Running gnuplot on Linux and other POSIX systems: a child process with its
// standard input and error on pipes and its standard output on the image.

#include "plot_platform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tabfunc::plot::platform {

namespace {

// The child that draws, killed by an interruption before the image it
// draws into is tidied away. Plain memory, for the signal handler.
volatile pid_t running_child = 0;

template <class Call> auto retried(Call call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

extern "C" void stop_child() {
    if (running_child > 0)
        ::kill(running_child, SIGKILL);
}

} // namespace

// ---- Running gnuplot ----------------------------------------------------
//
// WebAssembly starts no other program: there gnuplot is never found, and
// the page draws the picture itself from the series of -o FILE.json.
#ifndef __EMSCRIPTEN__

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, at least 0.
int left_until(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : left > 1000000 ? 1000000 : static_cast<int>(left);
}

// Feeds `input` to the descriptor `to_child` and collects what comes from
// `from_child` into `errors` (up to `keep` bytes), both as they become
// ready, until the input is all written (or no longer wanted) and the
// other end is at its end, or the deadline has passed (false then).
// Closes both descriptors.
bool exchange(int to_child, std::string_view input, int from_child, std::string &errors,
              std::size_t keep, Clock::time_point deadline) {
    // Never wait on a full pipe: the child may be waiting for us to read.
    ::fcntl(to_child, F_SETFL, ::fcntl(to_child, F_GETFL) | O_NONBLOCK);
    std::size_t sent = 0;
    auto stop_feeding = [&] {
        ::close(to_child);
        to_child = -1;
    };
    if (input.empty())
        stop_feeding();
    char buffer[1 << 16];
    while (to_child >= 0 || from_child >= 0) {
        pollfd ready[2];
        nfds_t count = 0;
        int feed = -1, drain = -1;
        if (to_child >= 0) {
            ready[count] = {to_child, POLLOUT, 0};
            feed = static_cast<int>(count++);
        }
        if (from_child >= 0) {
            ready[count] = {from_child, POLLIN, 0};
            drain = static_cast<int>(count++);
        }
        const int polled = retried([&] { return ::poll(ready, count, left_until(deadline)); });
        if (polled < 0)
            break; // cannot wait for either: give up on both
        if (polled == 0) {
            if (to_child >= 0)
                ::close(to_child);
            if (from_child >= 0)
                ::close(from_child);
            return false;
        }
        if (feed >= 0 && ready[feed].revents != 0) {
            const std::size_t piece = std::min<std::size_t>(input.size() - sent, sizeof buffer);
            const ssize_t n =
                retried([&] { return ::write(to_child, input.data() + sent, piece); });
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            else if (!(n < 0 && errno == EAGAIN))
                stop_feeding(); // EPIPE: the child has stopped reading
            if (to_child >= 0 && sent == input.size())
                stop_feeding();
        }
        if (drain >= 0 && ready[drain].revents != 0) {
            const ssize_t n = retried([&] { return ::read(from_child, buffer, sizeof buffer); });
            if (n > 0) {
                const std::size_t room = keep - std::min(keep, errors.size());
                errors.append(buffer, std::min(room, static_cast<std::size_t>(n)));
            } else if (!(n < 0 && errno == EAGAIN)) {
                ::close(from_child);
                from_child = -1;
            }
        }
    }
    if (to_child >= 0)
        ::close(to_child);
    if (from_child >= 0)
        ::close(from_child);
    return true;
}

} // namespace

namespace {

// Step 1: the pipes to the child's standard input and from its standard
// error. False, with run's start_error, when they cannot be made.
bool open_pipes(int to_child[2], int from_child[2], ProgramRun &run) {
    if (::pipe2(to_child, O_CLOEXEC) == 0) {
        if (::pipe2(from_child, O_CLOEXEC) == 0)
            return true;
        const int error = errno;
        ::close(to_child[0]);
        ::close(to_child[1]);
        errno = error;
    }
    run.found = true;
    run.start_error = errno;
    return false;
}

// Step 2: the child started, looked up on PATH, with the pipes' ends as its
// descriptors 0 and 2 and `output_fd` (or /dev/null) as 1. 0, or the
// error of posix_spawnp.
int spawn(const std::vector<std::string> &argv, const int to_child[2], const int from_child[2],
          Handle output, pid_t &child) {
    const int output_fd = static_cast<int>(output);
    // dup2 clears close-on-exec on the child's ends; every other descriptor
    // of ours closes on exec.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    if (output_fd >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
    else
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, from_child[1], 2);

    // Ignored signals stay ignored across exec: the child gets the defaults
    // back, and no signal blocked.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // exec takes the words as char *, and the list ends with a null.
    std::vector<std::string> words(argv);
    std::vector<char *> pointers(words.size() + 1, nullptr);
    std::transform(words.begin(), words.end(), pointers.begin(),
                   [](std::string &word) { return word.data(); });
    const int spawned =
        ::posix_spawnp(&child, pointers[0], &actions, &attributes, pointers.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    return spawned;
}

// Step 3: the input fed and the errors collected, a child that stops
// reading giving a failed write here rather than ending this process,
// whatever the caller did with SIGPIPE. False past the deadline.
bool exchange_with(int to_child, std::string_view input, int from_child, std::string &errors,
                   Clock::time_point deadline) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before = {};
    const bool swapped = ::sigaction(SIGPIPE, &ignore, &before) == 0;
    const bool in_time = exchange(to_child, input, from_child, errors, 64 * 1024, deadline);
    if (swapped)
        ::sigaction(SIGPIPE, &before, nullptr);
    return in_time;
}

// Step 4: its streams closed, the child may still run: waited for until
// the deadline, then killed. Its status into `run`.
void wait_for(pid_t child, bool in_time, Clock::time_point deadline, ProgramRun &run) {
    int wstatus = 0;
    for (;;) {
        const pid_t done =
            in_time ? retried([&] { return ::waitpid(child, &wstatus, WNOHANG); }) : 0;
        if (done == child)
            break;
        if (done < 0) {
            run.start_error = errno;
            return;
        }
        if (!in_time || left_until(deadline) == 0) {
            ::kill(child, SIGKILL);
            retried([&] { return ::waitpid(child, &wstatus, 0); });
            run.stopped = true;
            break;
        }
        ::poll(nullptr, 0, std::min(10, left_until(deadline)));
    }
    if (WIFEXITED(wstatus))
        run.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        run.signal = WTERMSIG(wstatus);
}

} // namespace

ProgramRun run_found_on_path(const std::vector<std::string> &argv, std::string_view input,
                             Handle output, double seconds) {
    ProgramRun run;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    int to_child[2], from_child[2];
    if (argv.empty() || !open_pipes(to_child, from_child, run))
        return run;
    pid_t child = 0;
    const int spawned = spawn(argv, to_child, from_child, output, child);
    ::close(to_child[0]);
    ::close(from_child[1]);
    if (spawned != 0) {
        ::close(to_child[1]);
        ::close(from_child[0]);
        run.found = spawned != ENOENT;
        run.start_error = spawned;
        return run;
    }
    run.found = true;
    running_child = child;
    on_interruption(stop_child);
    const bool in_time = exchange_with(to_child[1], input, from_child[0], run.errors, deadline);
    wait_for(child, in_time, deadline, run);
    running_child = 0;
    return run;
}

#else

ProgramRun run_found_on_path(const std::vector<std::string> &, std::string_view, Handle, double) {
    return ProgramRun{};
}

#endif

} // namespace tabfunc::plot::platform
