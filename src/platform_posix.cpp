// The operating-system layer for Linux and other POSIX systems.

#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tabfunc::platform {

namespace {

// Memory the system can still give, in bytes: what is free or can be
// freed at once, and free swap; the largest value when it cannot be told.
std::uint64_t system_memory_available() {
    std::FILE *info = std::fopen("/proc/meminfo", "r");
    if (info == nullptr)
        return UINT64_MAX;
    std::uint64_t total_kb = 0;
    int found = 0;
    char line[256];
    while (std::fgets(line, sizeof line, info) != nullptr) {
        unsigned long long kb = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1 ||
            std::sscanf(line, "SwapFree: %llu kB", &kb) == 1) {
            total_kb += kb;
            ++found;
        }
    }
    std::fclose(info);
    return found == 0 ? UINT64_MAX : total_kb * 1024;
}

// Address space this process may still map under its limit (ulimit -v),
// in bytes; the largest value when there is no limit or it cannot be told.
std::uint64_t address_space_available() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return UINT64_MAX;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    const std::uint64_t used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    if (!read)
        return UINT64_MAX;
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

} // namespace

int open_for_writing(const char *name, OpenMode mode, int &error) {
    const int how = mode == OpenMode::append ? O_APPEND : O_TRUNC;
    int fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC | how, 0666);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (fd <= 2) {
        // A standard descriptor was free (the program was started with it
        // closed and nothing could be put in its place): a table file must
        // not take its number, or console output would end up in the file.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        error = errno;
        ::close(fd);
        fd = moved;
    }
    return fd;
}

int write_all(int fd, const char *data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO; // no progress: do not spin
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int read_input(char *data, std::size_t size, std::size_t &got) {
    for (;;) {
        const ssize_t n = ::read(standard_input, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            got = 0;
            return errno;
        }
        got = static_cast<std::size_t>(n);
        return 0;
    }
}

int close_file(int fd) {
    if (::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

std::string error_text(int error) {
    return std::strerror(error);
}

std::uint64_t memory_available() {
    return std::min(system_memory_available(), address_space_available());
}

void hint_huge_pages(void *data, std::size_t bytes) {
    // Only whole huge pages inside the block can be asked for: a
    // million-point run otherwise spends a good part of its system time on
    // page faults.
    constexpr std::uintptr_t huge_page = std::uintptr_t{1} << 21;
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (from + huge_page - 1) & ~(huge_page - 1);
    const std::uintptr_t last = (from + bytes) & ~(huge_page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

void prepare_process() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // Read-only, so that output meant for a closed standard output
            // fails with an error instead of vanishing.
            int taken = ::open("/dev/null", O_RDONLY);
            if (taken >= 0 && taken != fd) {
                ::dup2(taken, fd);
                ::close(taken);
            }
        }
    }
    // A reader that goes away (EPIPE) or a file size limit reached (EFBIG)
    // is then a failed write, reported, instead of the end of the run.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

// ---- For tabfunc-plot ------------------------------------------------------

int read_whole_file(const char *name, std::string &bytes) {
    bytes.clear();
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat info;
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    int error = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno; // a directory gives EISDIR here
            break;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return error;
}

int read_file_end(const char *name, std::uint64_t most, std::string &bytes, std::uint64_t &size) {
    bytes.clear();
    size = 0;
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t from = size > most ? size - most : 0;
    bytes.resize(static_cast<std::size_t>(size - from));
    std::size_t got = 0;
    int error = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(from + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno; // a directory gives EISDIR here
            break;
        }
        if (n == 0)
            break; // the file got shorter meanwhile
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    ::close(fd);
    return error;
}

int create_file_beside(const std::string &target, std::string &name, int &error) {
    // A hidden name in the same directory, made unique by the process id
    // and a count; O_EXCL makes sure no existing file is ever taken over.
    const std::size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string stem = directory + "." + base + "." + std::to_string(::getpid()) + ".";
    for (int attempt = 0;; ++attempt) {
        name = stem + std::to_string(attempt) + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST || attempt == 999) {
            error = errno;
            name.clear();
            return -1;
        }
    }
}

int rename_file(const char *from, const char *to) {
    return ::rename(from, to) == 0 ? 0 : errno;
}

int remove_file(const char *name) {
    return ::unlink(name) == 0 ? 0 : errno;
}

namespace {

// Feeds `input` to the descriptor `to_child` and collects what comes from
// `from_child` into `errors` (up to `keep` bytes), both as they become
// ready, until the input is all written (or no longer wanted) and the
// other end is at its end. Closes both descriptors.
void exchange(int to_child, std::string_view input, int from_child, std::string &errors,
              std::size_t keep) {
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
        if (::poll(ready, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            break; // cannot wait for either: give up on both
        }
        if (feed >= 0 && ready[feed].revents != 0) {
            const std::size_t piece = std::min<std::size_t>(input.size() - sent, sizeof buffer);
            const ssize_t n = ::write(to_child, input.data() + sent, piece);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            else if (!(n < 0 && (errno == EAGAIN || errno == EINTR)))
                stop_feeding(); // EPIPE: the child has stopped reading
            if (to_child >= 0 && sent == input.size())
                stop_feeding();
        }
        if (drain >= 0 && ready[drain].revents != 0) {
            const ssize_t n = ::read(from_child, buffer, sizeof buffer);
            if (n > 0) {
                const std::size_t room = keep - std::min(keep, errors.size());
                errors.append(buffer, std::min(room, static_cast<std::size_t>(n)));
            } else if (!(n < 0 && (errno == EAGAIN || errno == EINTR))) {
                ::close(from_child);
                from_child = -1;
            }
        }
    }
    if (to_child >= 0)
        ::close(to_child);
    if (from_child >= 0)
        ::close(from_child);
}

} // namespace

ProgramRun run_found_on_path(const std::vector<std::string> &argv, std::string_view input,
                             int output_fd) {
    ProgramRun run;
    if (argv.empty())
        return run;
    int to_child[2];
    int from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0) {
        run.found = true;
        run.start_error = errno;
        return run;
    }
    if (::pipe2(from_child, O_CLOEXEC) != 0) {
        run.found = true;
        run.start_error = errno;
        ::close(to_child[0]);
        ::close(to_child[1]);
        return run;
    }

    // The child's ends become its descriptors 0 and 2 (dup2 clears
    // close-on-exec on them); every other descriptor of ours closes on exec.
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

    pid_t child = 0;
    const int spawned =
        ::posix_spawnp(&child, pointers[0], &actions, &attributes, pointers.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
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

    // A child that stops reading must give a failed write here, not end
    // this process, whatever the caller did with the signal.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before = {};
    const bool swapped = ::sigaction(SIGPIPE, &ignore, &before) == 0;
    exchange(to_child[1], input, from_child[0], run.errors, 64 * 1024);
    if (swapped)
        ::sigaction(SIGPIPE, &before, nullptr);

    int wstatus = 0;
    while (::waitpid(child, &wstatus, 0) < 0) {
        if (errno != EINTR) {
            run.start_error = errno;
            return run;
        }
    }
    if (WIFEXITED(wstatus))
        run.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        run.signal = WTERMSIG(wstatus);
    return run;
}

} // namespace tabfunc::platform
