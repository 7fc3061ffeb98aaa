// A child process on POSIX systems (none in WebAssembly, which starts no
// program: there gnuplot is never found, and the page draws the picture).

#include "plot_platform.h"

#include "files/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tabfunc::plot::platform {

namespace {

// The child, for an interruption to kill: plain memory.
volatile pid_t running = 0;

extern "C" void stop_child() {
    if (running > 0)
        ::kill(running, SIGKILL);
}

} // namespace

bool can_run(const std::string &path) {
#ifdef __EMSCRIPTEN__
    (void)path;
    return false;
#else
    struct stat s;
    return ::stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode) && ::access(path.c_str(), X_OK) == 0;
#endif
}

int make_pipe(Handle &read_end, Handle &write_end) {
    int ends[2];
    if (::pipe(ends) != 0)
        return errno;
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    read_end = ends[0];
    write_end = ends[1];
    return 0;
}

int read_some(Handle h, char *data, std::size_t size, std::size_t &got) {
    ssize_t n;
    while ((n = ::read(static_cast<int>(h), data, size)) < 0 && errno == EINTR) {
    }
    got = n > 0 ? static_cast<std::size_t>(n) : 0;
    return n < 0 ? errno : 0;
}

int start_child(const std::string &program, const std::vector<std::string> &argv, Handle in,
                Handle out, Handle err) {
    // dup2 clears close-on-exec on the child's three; every other
    // descriptor of ours closes on exec.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    const Handle streams[3] = {in, out, err};
    for (int fd = 0; fd < 3; ++fd) {
        if (streams[fd] == no_handle)
            ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                               fd == 0 ? O_RDONLY : O_WRONLY, 0);
        else
            ::posix_spawn_file_actions_adddup2(&actions, static_cast<int>(streams[fd]), fd);
    }
    // Ignored signals stay ignored across exec: the child gets the
    // defaults back, and no signal blocked.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> words(argv);
    std::vector<char *> pointers(words.size() + 1, nullptr);
    std::transform(words.begin(), words.end(), pointers.begin(),
                   [](std::string &word) { return word.data(); });
    pid_t child = 0;
    const int error =
        ::posix_spawn(&child, program.c_str(), &actions, &attributes, pointers.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (error == 0) {
        running = child;
        files::on_interruption(stop_child);
    }
    return error;
}

bool child_ended(int milliseconds, int &status, int &signal) {
    for (int waited = 0; running > 0; waited += 5) {
        int wstatus = 0;
        const pid_t done = ::waitpid(running, &wstatus, milliseconds < 0 ? 0 : WNOHANG);
        if (done < 0 && errno == EINTR)
            continue;
        if (done != 0) { // ended, or no child of ours any more
            status = done > 0 && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
            signal = done > 0 && WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
            running = 0;
            return true;
        }
        if (waited >= milliseconds)
            return false;
        const struct timespec pause = {0, 5'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return true;
}

void kill_child() {
    stop_child();
}

} // namespace tabfunc::plot::platform
