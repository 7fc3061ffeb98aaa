// The operating-system layer for Linux and other POSIX systems.

#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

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
}

} // namespace tabfunc::platform
