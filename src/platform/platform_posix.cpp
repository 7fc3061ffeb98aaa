// The primitives for Linux and other POSIX systems, and for the web page
// on emscripten's file system (TABFUNC_WEB, with its console beside).

#include "platform/platform.h"
#include "platform/system_figures.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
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
#if TABFUNC_WEB
#include "platform/platform_web.h"
#endif

namespace tabfunc::platform {

namespace {

// `call` again while a signal interrupts it.
template <class Call> auto retried(Call call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

int fd_of(Handle h) {
    return static_cast<int>(h);
}

int failed() {
    return errno == ENXIO ? not_a_regular_file : errno;
}

void describe(const struct stat &s, FileInfo &info) {
    info.kind = S_ISREG(s.st_mode)   ? Kind::regular
                : S_ISDIR(s.st_mode) ? Kind::folder
                : S_ISLNK(s.st_mode) ? Kind::link
                                     : Kind::other;
    info.size = static_cast<std::uint64_t>(s.st_size);
    info.device = static_cast<std::uint64_t>(s.st_dev);
    info.inode = static_cast<std::uint64_t>(s.st_ino);
    info.links = static_cast<std::uint64_t>(s.st_nlink);
    info.mode = static_cast<std::uint32_t>(s.st_mode & 07777);
    info.mine = s.st_uid == ::geteuid();
    info.others_may_write = (s.st_mode & 022) != 0;
}

// A descriptor of our own is never 0, 1 or 2, should one of them be free:
// console output would end up in the file.
int above_standard(int fd) {
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

// The umask can only be read by setting it: set back at once, and never
// while another thread makes a file.
mode_t umask_now() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

void (*tidy_ups[4])() = {};
volatile sig_atomic_t tidy_count = 0;

extern "C" void on_signal(int signal) {
    for (int i = tidy_count; i > 0; --i)
        tidy_ups[i - 1]();
    // Ended as the signal would have ended it, so that the caller sees it.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

Handle standard_input() {
    return 0;
}
Handle standard_output() {
    return 1;
}
Handle standard_error() {
    return 2;
}

// ---- Folders and names -----------------------------------------------------

int open_folder(const std::string &path, Folder &folder) {
    const char *at = path.empty() ? "." : path.c_str();
    const int fd =
        above_standard(retried([&] { return ::open(at, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (fd < 0)
        return errno;
    folder.handle = fd;
    folder.path = path.empty() || path.back() == '/' ? path : path + "/";
    return 0;
}

int open_at(const Folder &folder, const char *name, unsigned how, Handle &h) {
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    flags |= (how & read) && (how & write) ? O_RDWR : (how & write) ? O_WRONLY : O_RDONLY;
    if (!(how & follow))
        flags |= O_NOFOLLOW;
    if (how & exclusive)
        flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
    else if (how & create)
        flags |= O_CREAT;
    const mode_t mode = (how & exclusive) ? 0600 : 0666;
    const int fd =
        above_standard(retried([&] { return ::openat(fd_of(folder.handle), name, flags, mode); }));
    if (fd < 0)
        return failed();
    h = fd;
    return 0;
}

int look_at(const Folder &folder, const char *name, FileInfo &info) {
    struct stat s;
    info = FileInfo{};
    if (::fstatat(fd_of(folder.handle), name, &s, AT_SYMLINK_NOFOLLOW) == 0)
        describe(s, info);
    else if (errno != ENOENT)
        return errno;
    return 0;
}

int info_of(Handle h, FileInfo &info) {
    struct stat s;
    if (::fstat(fd_of(h), &s) != 0)
        return errno;
    describe(s, info);
    return 0;
}

int names_in(const Folder &folder, std::vector<std::string> &names) {
    const int fd = ::fcntl(fd_of(folder.handle), F_DUPFD_CLOEXEC, 3);
    DIR *dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return error;
    }
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    return 0;
}

int make_unnamed(const Folder &folder, Handle &h) {
#ifdef O_TMPFILE
    // Named later through /proc, or by root through the descriptor alone.
    static const bool nameable = ::geteuid() == 0 || ::access("/proc/self/fd", X_OK) == 0;
    if (!nameable)
        return ENOTSUP;
    const int fd = above_standard(retried(
        [&] { return ::openat(fd_of(folder.handle), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); }));
    if (fd >= 0) {
        h = fd;
        return 0;
    }
    return errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL ? ENOTSUP : errno;
#else
    (void)folder;
    (void)h;
    return ENOTSUP;
#endif
}

int give_name(Handle h, const Folder &folder, const char *name) {
#ifdef O_TMPFILE
    // Without a name of its own the file is reached through /proc, or, for
    // a user who may (root), through the descriptor itself.
    if (::linkat(fd_of(h), "", fd_of(folder.handle), name, AT_EMPTY_PATH) == 0)
        return 0;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_of(h));
    return ::linkat(AT_FDCWD, self.c_str(), fd_of(folder.handle), name, AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
#else
    (void)h;
    (void)folder;
    (void)name;
    return ENOTSUP;
#endif
}

int move_over(const Folder &folder, Handle, const char *from, const char *to) {
    const int fd = fd_of(folder.handle);
    return ::renameat(fd, from, fd, to) == 0 ? 0 : errno;
}

int remove_at(const Folder &folder, Handle, const char *name) {
    return ::unlinkat(fd_of(folder.handle), name, 0) == 0 ? 0 : errno;
}

// ---- Bytes -----------------------------------------------------------------

int read_at(Handle h, char *data, std::size_t size, std::uint64_t at, std::size_t &got) {
    got = 0;
    while (got < size) {
        const ssize_t n = retried([&] {
            return ::pread(fd_of(h), data + got, size - got, static_cast<off_t>(at + got));
        });
        if (n < 0)
            return errno;
        if (n == 0)
            break; // the end, or the file got shorter meanwhile
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int write_at(Handle h, const char *data, std::size_t size, std::uint64_t at) {
    while (size > 0) {
        const ssize_t n =
            retried([&] { return ::pwrite(fd_of(h), data, size, static_cast<off_t>(at)); });
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        at += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int write_all(Handle h, const char *data, std::size_t size) {
#if TABFUNC_WEB
    if (h == 1 || h == 2) {
        web::write_console(fd_of(h), data, size);
        return 0;
    }
#endif
    while (size > 0) {
        const ssize_t n = retried([&] { return ::write(fd_of(h), data, size); });
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO; // no progress: do not spin
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int write_text(Handle h, const char *data, std::size_t size) {
    return write_all(h, data, size);
}

int seek(Handle h, std::uint64_t at) {
    return ::lseek(fd_of(h), static_cast<off_t>(at), SEEK_SET) < 0 ? errno : 0;
}

int position_of(Handle h, std::uint64_t &at) {
    const off_t now = ::lseek(fd_of(h), 0, SEEK_CUR);
    if (now < 0)
        return errno;
    at = static_cast<std::uint64_t>(now);
    return 0;
}

int set_size(Handle h, std::uint64_t size) {
    return retried([&] { return ::ftruncate(fd_of(h), static_cast<off_t>(size)); }) == 0 ? 0
                                                                                         : errno;
}

int sync(Handle h) {
    return ::fdatasync(fd_of(h)) == 0 ? 0 : errno;
}

int close_checked(Handle &h) {
#ifdef __EMSCRIPTEN__
    // Emscripten's dup opens the path again (which an exclusive create's
    // flags refuse), and its file systems report nothing at a close.
    (void)h;
    return 0;
#else
    const int spare = ::fcntl(fd_of(h), F_DUPFD_CLOEXEC, 3);
    if (spare < 0)
        return errno;
    const int error = ::close(fd_of(h)) != 0 && errno != EINTR ? errno : 0;
    h = spare;
    return error;
#endif
}

void close(Handle h) {
    if (h >= 0)
        ::close(fd_of(h));
}

// ---- Locks -----------------------------------------------------------------

int try_lock(Handle h) {
    // flock's lock works across PID namespaces, and over NFS, where Linux
    // takes it on the server.
    if (retried([&] { return ::flock(fd_of(h), LOCK_EX | LOCK_NB); }) == 0)
        return 0;
    return errno == EWOULDBLOCK || errno == EAGAIN ? lock_held : errno;
}

void pause_ms(int milliseconds) {
    const struct timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
    ::nanosleep(&pause, nullptr);
}

// ---- Metadata --------------------------------------------------------------

int metadata_of(Handle h, Metadata &m) {
    struct stat s;
    if (::fstat(fd_of(h), &s) != 0)
        return errno;
    m = Metadata{static_cast<std::uint32_t>(s.st_mode & 07777), s.st_uid, s.st_gid, {}};
#ifdef __linux__
    std::vector<char> list(1024);
    ssize_t n;
    while ((n = ::flistxattr(fd_of(h), list.data(), list.size())) < 0 && errno == ERANGE &&
           list.size() < (1u << 20))
        list.resize(list.size() * 4);
    for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(list.data() + i)) + 1) {
        const char *name = list.data() + i;
        std::string value(256, '\0');
        ssize_t got;
        while ((got = ::fgetxattr(fd_of(h), name, value.data(), value.size())) < 0 &&
               errno == ERANGE && value.size() < (1u << 20))
            value.resize(value.size() * 4);
        if (got < 0)
            return errno;
        value.resize(static_cast<std::size_t>(got));
        m.attributes.emplace_back(name, std::move(value));
    }
#endif
    return 0;
}

int give_owner(Handle to, const Metadata &m) {
    struct stat s;
    if (::fstat(fd_of(to), &s) != 0)
        return errno;
    // A set-group-ID folder gives new files its group: compared with the
    // new file's own, not the user's.
    if ((s.st_uid != m.owner || s.st_gid != m.group) && ::fchown(fd_of(to), m.owner, m.group) != 0)
        return errno == EPERM ? cannot_carry : errno;
    return 0;
}

int give_attributes(Handle to, const Metadata &m) {
#ifdef __linux__
    // None that the target lacks (an ACL the folder hands new files), then
    // each of the target's.
    Metadata now;
    if (const int error = metadata_of(to, now))
        return error;
    for (const auto &[name, value] : now.attributes) {
        bool wanted = false;
        for (const auto &kept : m.attributes)
            wanted = wanted || kept.first == name;
        if (!wanted && ::fremovexattr(fd_of(to), name.c_str()) != 0)
            return cannot_carry;
    }
    for (const auto &[name, value] : m.attributes)
        if (::fsetxattr(fd_of(to), name.c_str(), value.data(), value.size(), 0) != 0)
            return cannot_carry;
#else
    (void)to;
    (void)m;
#endif
    return 0;
}

int give_mode(Handle to, std::uint32_t mode) {
    return ::fchmod(fd_of(to), static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

std::uint32_t new_file_mode() {
    return 0666 & ~umask_now();
}

// ---- Space, memory, randomness ---------------------------------------------

std::uint64_t free_space(Handle h, std::uint64_t &device) {
    struct statvfs fs;
    struct stat info;
    if (::fstatvfs(fd_of(h), &fs) != 0 || ::fstat(fd_of(h), &info) != 0)
        return UINT64_MAX;
    device = static_cast<std::uint64_t>(info.st_dev);
    // A file system that gives no figures (ramfs) is not full; root may
    // fill the blocks kept back from other users too.
    if (fs.f_blocks == 0)
        return UINT64_MAX;
    return usable_bytes(fs.f_bfree, fs.f_bavail, fs.f_frsize, ::geteuid() == 0);
}

bool read_system_file(const std::string &path, std::string &text) {
    const int fd =
        retried([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
    if (fd < 0)
        return false;
    struct stat s;
    bool ok = ::fstat(fd, &s) == 0 && S_ISREG(s.st_mode);
    text.assign(64 * 1024, '\0');
    std::size_t got = 0;
    while (ok && got < text.size()) {
        const ssize_t n = retried([&] { return ::read(fd, text.data() + got, text.size() - got); });
        ok = n >= 0;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    return ok && got > 0;
}

std::uint64_t memory_available() {
    std::string text;
    std::uint64_t left =
        read_system_file("/proc/meminfo", text) ? meminfo_available(text.c_str()) : UINT64_MAX;
    if (read_system_file("/proc/self/cgroup", text))
        left = std::min(left, cgroup_memory_left(text.c_str(), "/sys/fs/cgroup", read_system_file));
#ifdef __EMSCRIPTEN__
    // WebAssembly's memory: what lies above the heap's break, up to its most.
    const auto heap_max = static_cast<std::uint64_t>(emscripten_get_heap_max());
    const auto heap_top = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(::sbrk(0)));
    left = std::min(left, heap_max > heap_top ? heap_max - heap_top : 0);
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
    // Whole huge pages inside the block only: a million-point run
    // otherwise spends much of its system time on page faults.
    constexpr std::uintptr_t huge_page = std::uintptr_t{1} << 21;
    const auto from = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (from + huge_page - 1) & ~(huge_page - 1);
    const std::uintptr_t last = (from + bytes) & ~(huge_page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

void random_bytes(unsigned char *data, std::size_t size) {
    for (std::size_t at = 0; at < size; at += 256)
        if (::getentropy(data + at, std::min<std::size_t>(256, size - at)) != 0)
            std::memset(data + at, 0,
                        std::min<std::size_t>(256, size - at)); // names clash, and are refused
}

// ---- Standard input, errors, the process ------------------------------------

#if !TABFUNC_WEB // the page's is in platform_web_input.cpp
int read_input(char *data, std::size_t size, std::size_t &got) {
    for (;;) {
        const ssize_t n = retried([&] { return ::read(0, data, size); });
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd in = {0, POLLIN, 0};
            if (retried([&] { return ::poll(&in, 1, -1); }) >= 0)
                continue;
        }
        got = n < 0 ? 0 : static_cast<std::size_t>(n);
        return n < 0 ? errno : 0;
    }
}
#endif

std::string error_text(int error) {
    if (error == not_a_regular_file)
        return "it is not a regular file (a FIFO, a device or a socket)";
    if (error == folder_not_writable)
        return "the folder is not writable";
    return std::strerror(error);
}

void prepare_process() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // Read-only, so that output meant for a closed standard output
            // fails with an error instead of vanishing.
            const int taken = ::open("/dev/null", O_RDONLY);
            if (taken >= 0 && taken != fd) {
                ::dup2(taken, fd);
                ::close(taken);
            }
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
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

void on_interruption(void (*tidy)()) {
    for (int i = 0; i < tidy_count; ++i)
        if (tidy_ups[i] == tidy)
            return;
    if (tidy_count < 4) {
        tidy_ups[tidy_count] = tidy;
        tidy_count = tidy_count + 1;
    }
}

} // namespace tabfunc::platform
