// The primitives for Linux and other POSIX systems, and for the web page
// on emscripten's file system (TABFUNC_WEB: its console in place of the
// standard streams).

#include "platform/platform.h"
#include "platform/system_figures.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#endif

namespace tabfunc::platform {

#if TABFUNC_WEB
void write_console(int fd, const char *data, std::size_t size); // platform_web.cpp
std::uint64_t store_space_left();                               // platform_web.cpp
#endif

namespace {

// `call` again while a signal interrupts it; its result.
template <class Call> auto retried(Call call) {
    for (;;)
        if (const auto result = call(); !(result < 0 && errno == EINTR))
            return result;
}

int fd(Handle h) {
    return static_cast<int>(h);
}

int done(long result) {
    return result < 0 ? errno : 0;
}

void describe(const struct stat &s, FileInfo &info) {
    info.kind = S_ISREG(s.st_mode)   ? Kind::regular
                : S_ISDIR(s.st_mode) ? Kind::folder
                : S_ISLNK(s.st_mode) ? Kind::link
                                     : Kind::other;
    info.size = static_cast<std::uint64_t>(s.st_size);
    info.device = s.st_dev;
    info.inode = s.st_ino;
    info.links = s.st_nlink;
    info.mode = s.st_mode & 07777;
    info.mine = s.st_uid == ::geteuid();
    info.others_may_write = (s.st_mode & 022) != 0;
}

// A descriptor of ours is never 0, 1 or 2, should one be free: console
// output would end up in the file.
int above_standard(int opened) {
    if (opened < 0 || opened > 2)
        return opened;
    const int moved = ::fcntl(opened, F_DUPFD_CLOEXEC, 3);
    const int error = errno;
    ::close(opened);
    errno = error;
    return moved;
}

int opened(int result, Handle &h) {
    if ((result = above_standard(result)) < 0)
        return errno == ENXIO ? not_a_regular_file : errno;
    h = result;
    return 0;
}

void (*tidy_up)() = nullptr;

extern "C" void on_signal(int signal) {
    if (tidy_up != nullptr)
        tidy_up();
    ::signal(signal, SIG_DFL); // ended as the signal would have ended it
    ::raise(signal);
}

} // namespace

Handle standard(int stream) {
    return stream;
}

int open_folder(const std::string &path, Folder &folder) {
    folder.path = path.empty() || path.back() == '/' ? path : path + "/";
    return opened(retried([&] {
                      return ::open(path.empty() ? "." : path.c_str(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                  }),
                  folder.handle);
}

int open_at(const Folder &folder, const char *name, unsigned how, Handle &h) {
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | ((how & follow) != 0 ? 0 : O_NOFOLLOW);
    flags |= (how & read) && (how & write) ? O_RDWR : (how & write) ? O_WRONLY : O_RDONLY;
    flags |= (how & exclusive) != 0 ? O_CREAT | O_EXCL | O_NOFOLLOW
             : (how & create) != 0  ? O_CREAT
                                    : 0;
    const mode_t mode = (how & exclusive) != 0 ? 0600 : 0666;
    return opened(retried([&] { return ::openat(fd(folder.handle), name, flags, mode); }), h);
}

int look_at(const Folder &folder, const char *name, FileInfo &info) {
    struct stat s;
    info = FileInfo{};
    if (::fstatat(fd(folder.handle), name, &s, AT_SYMLINK_NOFOLLOW) == 0)
        describe(s, info);
    return info.kind == Kind::absent && errno != ENOENT ? errno : 0;
}

int info_of(Handle h, FileInfo &info) {
    struct stat s;
    if (::fstat(fd(h), &s) != 0)
        return errno;
    describe(s, info);
    return 0;
}

int names_in(const Folder &folder, std::vector<std::string> &names) {
    const int copy = ::fcntl(fd(folder.handle), F_DUPFD_CLOEXEC, 3);
    DIR *dir = copy < 0 ? nullptr : ::fdopendir(copy);
    if (dir == nullptr) {
        const int error = errno;
        if (copy >= 0)
            ::close(copy);
        return error;
    }
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    return 0;
}

int move_over(const Folder &folder, Handle, const char *from, const char *to) {
    return done(::renameat(fd(folder.handle), from, fd(folder.handle), to));
}

int remove_at(const Folder &folder, Handle, const char *name) {
    return done(::unlinkat(fd(folder.handle), name, 0));
}

int read_at(Handle h, char *data, std::size_t size, std::uint64_t at, std::size_t &got) {
    got = 0;
    while (got < size) {
        const ssize_t n = retried([&] { return ::pread(fd(h), data + got, size - got, at + got); });
        if (n <= 0)
            return done(n); // the end, or the file got shorter meanwhile
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int write_at(Handle h, const char *data, std::size_t size, std::uint64_t at) {
    while (size > 0) {
        const ssize_t n = retried([&] { return ::pwrite(fd(h), data, size, at); });
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n, at += n, size -= n;
    }
    return 0;
}

int write_all(Handle h, const char *data, std::size_t size) {
#if TABFUNC_WEB
    if (h == 1 || h == 2) {
        write_console(fd(h), data, size);
        return 0;
    }
#endif
    while (size > 0) {
        const ssize_t n = retried([&] { return ::write(fd(h), data, size); });
        if (n <= 0)
            return n < 0 ? errno : EIO; // no progress: do not spin
        data += n, size -= n;
    }
    return 0;
}

int seek(Handle h, std::uint64_t at) {
    return done(::lseek(fd(h), static_cast<off_t>(at), SEEK_SET));
}

int position_of(Handle h, std::uint64_t &at) {
    const off_t now = ::lseek(fd(h), 0, SEEK_CUR);
    at = now < 0 ? 0 : static_cast<std::uint64_t>(now);
    return done(now);
}

int set_size(Handle h, std::uint64_t size) {
    return done(retried([&] { return ::ftruncate(fd(h), static_cast<off_t>(size)); }));
}

int sync(Handle h) {
    return done(::fdatasync(fd(h)));
}

void start_writeback(Handle h) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    ::sync_file_range(fd(h), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)h;
#endif
}

int close_checked(Handle &h) {
#ifdef __EMSCRIPTEN__
    // Its dup opens the path again, and its file systems report nothing
    // at a close.
    (void)h;
    return 0;
#else
    const int spare = ::fcntl(fd(h), F_DUPFD_CLOEXEC, 3);
    if (spare < 0)
        return errno;
    const int error = ::close(fd(h)) != 0 && errno != EINTR ? errno : 0;
    h = spare;
    return error;
#endif
}

void close(Handle h) {
    if (h >= 0)
        ::close(fd(h));
}

int try_lock(Handle h) {
    // flock's lock holds across PID namespaces, and over NFS.
    if (retried([&] { return ::flock(fd(h), LOCK_EX | LOCK_NB); }) == 0)
        return 0;
    return errno == EWOULDBLOCK || errno == EAGAIN ? lock_held : errno;
}

int metadata_of(Handle h, Metadata &m) {
    struct stat s;
    if (::fstat(fd(h), &s) != 0)
        return errno;
    m = Metadata{static_cast<std::uint32_t>(s.st_mode & 07777), s.st_uid, s.st_gid, {}};
#ifdef __linux__
    std::string list(1024, '\0');
    ssize_t n;
    while ((n = ::flistxattr(fd(h), list.data(), list.size())) < 0 && errno == ERANGE)
        list.resize(list.size() * 4);
    for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(list.data() + i)) + 1) {
        std::string value(256, '\0');
        ssize_t got;
        while ((got = ::fgetxattr(fd(h), list.data() + i, value.data(), value.size())) < 0 &&
               errno == ERANGE)
            value.resize(value.size() * 4);
        if (got < 0)
            return errno;
        value.resize(static_cast<std::size_t>(got));
        m.attributes.emplace_back(list.data() + i, std::move(value));
    }
    if (n < 0)
        return errno;
#endif
    return 0;
}

int give_attributes(Handle to, const Metadata &m) {
    // The owner first, compared with the new file's group, which a
    // set-group-ID folder gives it, not the user's: a change of owner
    // clears the set-ID bits, and the mode comes last.
    struct stat s;
    if (::fstat(fd(to), &s) != 0)
        return errno;
    if ((s.st_uid != m.owner || s.st_gid != m.group) && ::fchown(fd(to), m.owner, m.group) != 0)
        return errno == EPERM ? cannot_carry : errno;
#ifdef __linux__
    Metadata now;
    if (const int error = metadata_of(to, now))
        return error;
    for (const auto &[name, value] : now.attributes) { // such as an ACL the folder hands on
        bool wanted = false;
        for (const auto &kept : m.attributes)
            wanted = wanted || kept.first == name;
        if (!wanted && ::fremovexattr(fd(to), name.c_str()) != 0)
            return cannot_carry;
    }
    for (const auto &[name, value] : m.attributes)
        if (::fsetxattr(fd(to), name.c_str(), value.data(), value.size(), 0) != 0)
            return cannot_carry;
#endif
    return 0;
}

int give_mode(Handle to, std::uint32_t mode) {
    return done(::fchmod(fd(to), static_cast<mode_t>(mode)));
}

std::uint32_t new_file_mode() {
#ifdef __EMSCRIPTEN__
    return 0644; // its umask starts at 0777, and no file it makes heeds it
#else
    const mode_t mask = ::umask(022); // read only by setting it, so set back at once
    ::umask(mask);
    return 0666 & ~mask;
#endif
}

std::uint64_t free_space(Handle h, std::uint64_t &device) {
#if TABFUNC_WEB
    // The page's files are kept in the browser's store: its quota, not
    // the figures the in-memory file system makes up.
    (void)h;
    device = 0;
    return store_space_left();
#endif
    struct statvfs fs;
    struct stat info;
    if (::fstatvfs(fd(h), &fs) != 0 || ::fstat(fd(h), &info) != 0 || fs.f_blocks == 0)
        return UINT64_MAX; // no figures (ramfs): not full
    device = info.st_dev;
    return usable_bytes(fs.f_bfree, fs.f_bavail, fs.f_frsize, ::geteuid() == 0);
}

std::uint64_t memory_available() {
    std::string text;
    std::uint64_t left =
        read_system_file("/proc/meminfo", text) ? meminfo_available(text.c_str()) : UINT64_MAX;
    if (read_system_file("/proc/self/cgroup", text))
        left = std::min(left, cgroup_memory_left(text.c_str(), "/sys/fs/cgroup", read_system_file));
#ifdef __EMSCRIPTEN__
    // What lies above the heap's break, up to the most the memory grows to.
    const std::uint64_t most = emscripten_get_heap_max(),
                        top = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    left = std::min(left, address_space_left(most, top));
#endif
    // Under a limit on the address space (ulimit -v), net of what is mapped.
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        !read_system_file("/proc/self/statm", text))
        return left;
    const std::uint64_t pages = std::strtoull(text.c_str(), nullptr, 10);
    return std::min(left, address_space_left(limit.rlim_cur, pages * ::sysconf(_SC_PAGESIZE)));
}

void hint_huge_pages(void *data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    // Whole huge pages inside the block: a million-point run otherwise
    // spends much of its system time on page faults.
    constexpr std::uintptr_t huge = std::uintptr_t{1} << 21;
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (from + huge - 1) & ~(huge - 1),
                         last = (from + bytes) & ~(huge - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data, (void)bytes;
#endif
}

void random_bytes(unsigned char *data, std::size_t size) {
    for (std::size_t at = 0; at < size; at += 256)
        if (::getentropy(data + at, std::min<std::size_t>(256, size - at)) != 0)
            std::memset(data + at, 0, std::min<std::size_t>(256, size - at)); // names then clash
}

#if !TABFUNC_WEB // the page's is in platform_web.cpp
int read_input(char *data, std::size_t size, std::size_t &got) {
    for (;;) {
        const ssize_t n = retried([&] { return ::read(0, data, size); });
        struct pollfd in = {0, POLLIN, 0};
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            retried([&] { return ::poll(&in, 1, -1); }) >= 0)
            continue; // non-blocking standard input: waited for
        got = n < 0 ? 0 : static_cast<std::size_t>(n);
        return done(n);
    }
}
#endif

std::string error_text(int error) {
    return std::strerror(error);
}

void prepare_process(void (*tidy)()) {
    for (int stream = 0; stream <= 2; ++stream) {
        // Read-only, so that output meant for a closed standard stream
        // fails with an error instead of vanishing.
        if (::fcntl(stream, F_GETFD) == -1 && errno == EBADF) {
            const int taken = ::open("/dev/null", O_RDONLY);
            if (taken >= 0 && taken != stream)
                ::dup2(taken, stream), ::close(taken);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    tidy_up = tidy;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before = {}, handler = {};
        handler.sa_handler = on_signal;
        sigfillset(&handler.sa_mask);
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(signal, &handler, nullptr);
    }
}

namespace {
sigset_t held_before;
} // namespace

void hold_interruptions() {
    sigset_t interruptions;
    sigemptyset(&interruptions);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&interruptions, signal);
    ::pthread_sigmask(SIG_BLOCK, &interruptions, &held_before);
}

void release_interruptions() {
    ::pthread_sigmask(SIG_SETMASK, &held_before, nullptr);
}

void block_signals_in_this_thread() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

} // namespace tabfunc::platform
