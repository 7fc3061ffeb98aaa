// tabfunc-plot's operating-system layer for Linux and other POSIX systems.

#include "plot_platform.h"

#include "platform/posix_support.h"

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

// What an interruption must tidy away: the child that draws and the image
// it was drawing into. Read by the signal handler, so plain memory set
// before the child or the file comes into being.
volatile pid_t running_child = 0;
tabfunc::platform::posix::SignalSafeName image_in_progress;

using tabfunc::platform::posix::retried;

extern "C" void tidy_away() {
    if (running_child > 0)
        ::kill(running_child, SIGKILL);
    if (!image_in_progress.empty())
        ::unlink(image_in_progress.c_str());
}

void care_for(const std::string &name) {
    image_in_progress.set(name);
    tabfunc::platform::on_interruption(tidy_away);
}

void stop_caring(const char *name) {
    image_in_progress.clear_if(name);
}

} // namespace

int open_to_read(const char *name, int &fd, std::uint64_t &size) {
    size = 0;
    // Not blocking: a FIFO opens at once, and is refused below.
    fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat info;
    int error = ::fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : not_a_regular_file;
    if (error != 0) {
        ::close(fd);
        fd = -1;
        return error;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

int read_at(int fd, char *data, std::size_t size, std::uint64_t offset, std::size_t &got) {
    got = 0;
    while (got < size) {
        const ssize_t n = retried(
            [&] { return ::pread(fd, data + got, size - got, static_cast<off_t>(offset + got)); });
        if (n < 0)
            return errno;
        if (n == 0)
            break; // the file's end, or it got shorter meanwhile
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int create_file_beside(const std::string &target, std::string &name, int &error) {
    // A hidden name in the same directory, made unique by the process id
    // and a count; O_EXCL makes sure no existing file is ever taken over.
    for (int attempt = 0;; ++attempt) {
        name =
            tabfunc::platform::name_beside(target, static_cast<unsigned long>(::getpid()), attempt);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            care_for(name);
            return fd;
        }
        if (errno != EEXIST || attempt == 999) {
            error = errno;
            name.clear();
            return -1;
        }
    }
}

int rename_file(const char *from, const char *to) {
    const int error = ::rename(from, to) == 0 ? 0 : errno;
    stop_caring(from);
    return error;
}

int remove_file(const char *name) {
    const int error = ::unlink(name) == 0 ? 0 : errno;
    stop_caring(name);
    return error;
}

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
          int output_fd, pid_t &child) {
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
                             int output_fd, double seconds) {
    ProgramRun run;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    int to_child[2], from_child[2];
    if (argv.empty() || !open_pipes(to_child, from_child, run))
        return run;
    pid_t child = 0;
    const int spawned = spawn(argv, to_child, from_child, output_fd, child);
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
    tabfunc::platform::on_interruption(tidy_away);
    const bool in_time = exchange_with(to_child[1], input, from_child[0], run.errors, deadline);
    wait_for(child, in_time, deadline, run);
    running_child = 0;
    return run;
}

#else

ProgramRun run_found_on_path(const std::vector<std::string> &, std::string_view, int, double) {
    return ProgramRun{};
}

#endif

} // namespace tabfunc::plot::platform
