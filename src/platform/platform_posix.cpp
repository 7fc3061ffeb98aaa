// The operating-system layer for Linux and other POSIX systems.

#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tabfunc::platform {

namespace {

// The temporary file of the replacement under way, for the signal handler
// to remove: set before the file is created and cleared after it is moved
// or removed, so that it names the file at every moment the file exists.
char pending[4096];
void (*interruption_cleanup)() = nullptr;

// The first byte is written last, so that the handler never takes a name
// half written for the file's.
void set_pending(const std::string &name) {
    const std::size_t n = std::min(name.size(), sizeof pending - 1);
    if (n == 0)
        return;
    pending[0] = '\0';
    std::memcpy(pending + 1, name.data() + 1, n - 1);
    pending[n] = '\0';
    pending[0] = name[0];
}

void clear_pending() {
    pending[0] = '\0';
}

extern "C" void on_signal(int signal) {
    if (pending[0] != '\0')
        ::unlink(pending);
    if (interruption_cleanup != nullptr)
        interruption_cleanup();
    // Ended as the signal would have ended it, so that the caller sees it.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// A descriptor of our own is never 0, 1 or 2: when one of them was free
// (the program was started with it closed and nothing could be put in its
// place), a file must not take its number, or console output would end up
// in the file.
int above_standard(int fd, int &error) {
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    error = errno;
    ::close(fd);
    return moved;
}

// 0 when `info` is a regular file, else the error that refuses it.
int regular_or_error(const struct stat &info) {
    if (S_ISREG(info.st_mode))
        return 0;
    return S_ISDIR(info.st_mode) ? EISDIR : not_a_regular_file;
}

// Where `name` points: itself, or the end of the chain of symbolic links
// it starts (a link's relative target is taken from the link's folder).
// The end need not exist yet.
std::string link_target(const std::string &name) {
    std::string path = name;
    for (int links = 0; links < 40; ++links) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        char target[4096];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return path;
        const std::string to(target, static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        path = to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
    }
    return path; // a loop of links: creating the file beside it reports it
}

// The folder part of `path`, with its slash ("" for a bare name), and the
// last part.
void split_path(const std::string &path, std::string &folder, std::string &base) {
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes the temporary files ".<base>.<pid>.tmp" in `folder` whose
// process is gone: what a run killed by SIGKILL left behind.
void remove_stale_temporaries(const std::string &folder, const std::string &base) {
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    const std::string stem = "." + base + ".";
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= stem.size() + 4 || name.substr(0, stem.size()) != stem ||
            name.substr(name.size() - 4) != ".tmp")
            continue;
        const std::string_view digits = name.substr(stem.size(), name.size() - stem.size() - 4);
        bool all_digits = digits.size() < 12;
        long long pid = 0;
        for (const char c : digits) {
            all_digits = all_digits && c >= '0' && c <= '9';
            pid = pid * 10 + (c - '0');
        }
        if (!all_digits || pid == ::getpid())
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink((folder + std::string(name)).c_str());
    }
    ::closedir(dir);
}

// A whole small file of the system's, such as /proc/meminfo, into `text`.
bool read_system_file(const char *name, char *text, std::size_t size) {
    std::FILE *file = std::fopen(name, "r");
    if (file == nullptr)
        return false;
    const std::size_t got = std::fread(text, 1, size - 1, file);
    text[got] = '\0';
    std::fclose(file);
    return got > 0;
}

} // namespace

std::uint64_t meminfo_available(const char *text) {
    std::uint64_t total_kb = 0;
    int found = 0;
    for (const char *line = text; line != nullptr && *line != '\0';) {
        unsigned long long kb = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1 ||
            std::sscanf(line, "SwapFree: %llu kB", &kb) == 1) {
            total_kb += kb;
            ++found;
        }
        line = std::strchr(line, '\n');
        if (line != nullptr)
            ++line;
    }
    return found == 0 ? UINT64_MAX : total_kb * 1024;
}

std::uint64_t address_space_left(std::uint64_t limit, std::uint64_t used) {
    return limit > used ? limit - used : 0;
}

std::uint64_t memory_available() {
    // What the system has free or can free at once, and free swap.
    static char meminfo[16384];
    const std::uint64_t system = read_system_file("/proc/meminfo", meminfo, sizeof meminfo)
                                     ? meminfo_available(meminfo)
                                     : UINT64_MAX;
    // What is left under a limit on the address space (ulimit -v), net of
    // what the process already maps.
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return system;
    char statm[256];
    unsigned long long pages = 0;
    if (!read_system_file("/proc/self/statm", statm, sizeof statm) ||
        std::sscanf(statm, "%llu", &pages) != 1)
        return system;
    const std::uint64_t used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return std::min(system, address_space_left(limit.rlim_cur, used));
}

int open_for_appending(const char *name, int &error) {
    // Not blocking: a FIFO without a reader fails at once instead of
    // waiting, and one with a reader is refused below like any file that
    // is not regular.
    const int fd = ::open(name, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        error = errno == ENXIO ? not_a_regular_file : errno;
        return -1;
    }
    struct stat info;
    int refused = ::fstat(fd, &info) != 0 ? errno : regular_or_error(info);
    char last = '\n';
    if (refused == 0 && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1)
        refused = errno;
    if (refused == 0 && last != '\n')
        refused = write_all(fd, "\n", 1);
    if (refused == 0 && ::fcntl(fd, F_SETFL, O_APPEND) != 0)
        refused = errno;
    if (refused != 0) {
        ::close(fd);
        error = refused;
        return -1;
    }
    return above_standard(fd, error);
}

int begin_replacing(const char *name, Replacement &r) {
    r = Replacement{};
    r.target = link_target(name);
    struct stat info;
    const bool exists = ::stat(r.target.c_str(), &info) == 0;
    if (exists) {
        if (const int refused = regular_or_error(info))
            return refused;
    }
    std::string folder, base;
    split_path(r.target, folder, base);
    remove_stale_temporaries(folder, base);

    // Hidden beside the target, so that the move is one rename within a
    // folder; named by the process, so that a later run can tell a file
    // left by a killed run from one still being written.
    r.temporary = name_beside(r.target, static_cast<unsigned long>(::getpid()));
    set_pending(r.temporary);
    int fd = ::open(r.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        clear_pending();
        r.temporary.clear();
        return error;
    }
    // The permission bits of the file replaced (those a new file gets
    // otherwise, from 0666 and the umask).
    int error = 0;
    if (exists && ::fchmod(fd, info.st_mode & 07777) != 0) {
        error = errno;
        ::close(fd);
        fd = -1;
    } else {
        fd = above_standard(fd, error);
    }
    if (fd < 0) {
        abandon_replacing(r);
        return error;
    }
    r.fd = fd;
    return 0;
}

int finish_replacing(Replacement &r) {
    int error = close_file(r.fd);
    r.fd = -1;
    if (error == 0 && ::rename(r.temporary.c_str(), r.target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        abandon_replacing(r);
        return error;
    }
    clear_pending();
    r.temporary.clear();
    return 0;
}

void abandon_replacing(Replacement &r) {
    if (r.fd >= 0)
        ::close(r.fd);
    r.fd = -1;
    if (!r.temporary.empty())
        ::unlink(r.temporary.c_str());
    clear_pending();
    r.temporary.clear();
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
    if (error == not_a_regular_file)
        return "it is not a regular file (a FIFO, a device or a socket)";
    return std::strerror(error);
}

void hint_huge_pages(void *data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    // Only whole huge pages inside the block can be asked for: a
    // million-point run otherwise spends a good part of its system time on
    // page faults.
    constexpr std::uintptr_t huge_page = std::uintptr_t{1} << 21;
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (from + huge_page - 1) & ~(huge_page - 1);
    const std::uintptr_t last = (from + bytes) & ~(huge_page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    // A Linux hint; macOS and the BSDs have no such advice.
    (void)data;
    (void)bytes;
#endif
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
    // An interruption removes the file being replaced on its way out.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before = {};
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        struct sigaction handler = {};
        handler.sa_handler = on_signal;
        sigfillset(&handler.sa_mask);
        ::sigaction(signal, &handler, nullptr);
    }
}

void on_interruption(void (*cleanup)()) {
    interruption_cleanup = cleanup;
}

} // namespace tabfunc::platform
