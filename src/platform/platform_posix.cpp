// The operating-system layer for Linux and other POSIX systems, in parts:
// what an interruption tidies away; descriptors and kinds of files;
// appending under a lock; replacing by a new file, or in place; files that
// runs now gone left behind; free space; memory; standard input; the
// process.

#include "platform/platform.h"

#include "platform/posix_support.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>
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

using posix::retried;

// ---- What an interruption tidies away ------------------------------------
//
// Read by the signal handler, so plain memory, each set before what it
// names exists and cleared after it is gone or in its place.

// A temporary file, or a kept copy still being made: removed.
posix::SignalSafeName pending_file;
// A target being rewritten in place, and its complete kept copy: put back,
// then the copy removed.
volatile int pending_target = -1;
volatile int pending_kept = -1;
posix::SignalSafeName pending_kept_name;
// A file being appended to: cut back to where this run began, and the cut
// line it took away written back.
volatile int pending_append = -1;
off_t pending_append_start = 0;
char pending_cut_line[4096];
std::size_t pending_cut_size = 0;
void (*interruption_cleanup)() = nullptr;

// Writes all of [data, data + size) at `at`; async-signal-safe.
int write_all_at(int fd, const char *data, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t n = retried([&] { return ::pwrite(fd, data, size, at); });
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Closes `fd` and gives back a duplicate of it in `kept`, which keeps the
// file open and its lock held: the close is where some file systems report
// a write they could not complete, and the caller may still need the file
// to undo what it wrote. 0, or that error (`kept` is -1 when no duplicate
// could be made, and the close is then not done).
int close_keeping(int fd, int &kept) {
#ifdef __EMSCRIPTEN__
    // Emscripten cannot duplicate a descriptor (its dup opens the path
    // again with the first open's flags, which an exclusive create's
    // refuse); its file systems report nothing at a close and its locks
    // hold nothing, so the descriptor itself is kept open instead.
    kept = fd;
    return 0;
#else
    kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (kept < 0)
        return errno;
    return ::close(fd) != 0 && errno != EINTR ? errno : 0;
#endif
}

// Writes the file behind `fd` through to the disk and closes it, keeping it
// open and locked through a duplicate, which takes `fd`'s place, and that
// of `pending` if it named `fd` (an interruption's way back follows it). 0,
// or the error the file system reports.
int write_through(int &fd, volatile int &pending) {
    int spare = -1;
    int error = ::fdatasync(fd) == 0 ? 0 : errno;
    if (error == 0)
        error = close_keeping(fd, spare);
    if (spare >= 0) {
        if (pending == fd)
            pending = spare;
        fd = spare;
    }
    return error;
}

// Makes `to` a copy of all of `from`: what putting earlier contents back
// takes. Async-signal-safe (its buffer is its own, nothing is allocated).
int copy_whole(int from, int to) {
    static char buffer[1 << 16];
    off_t at = 0;
    for (;;) {
        const ssize_t n = retried([&] { return ::pread(from, buffer, sizeof buffer, at); });
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        if (const int error = write_all_at(to, buffer, static_cast<std::size_t>(n), at))
            return error;
        at += n;
    }
    return ::ftruncate(to, at) == 0 ? 0 : errno;
}

// An append's way back: the file cut to where this run began, and the cut
// line taken away at its start written back. Async-signal-safe.
void undo_append(int fd, off_t start, const char *cut, std::size_t cut_size) {
    if (::ftruncate(fd, start) == 0 && cut_size > 0)
        write_all_at(fd, cut, cut_size, start);
}

extern "C" void on_signal(int signal) {
    if (pending_kept >= 0 && pending_target >= 0)
        copy_whole(pending_kept, pending_target);
    if (!pending_kept_name.empty())
        ::unlink(pending_kept_name.c_str());
    if (!pending_file.empty())
        ::unlink(pending_file.c_str());
    if (pending_append >= 0)
        undo_append(pending_append, pending_append_start, pending_cut_line, pending_cut_size);
    if (interruption_cleanup != nullptr)
        interruption_cleanup();
    // Ended as the signal would have ended it, so that the caller sees it.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// ---- Descriptors and kinds of files --------------------------------------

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

// A locked file of the given kind (".tmp" or ".bak"), new and hidden
// beside `target`, named by this process and a count. Where the system can
// make a file without a name (Linux's O_TMPFILE), it is locked before it
// gets one, so that a run looking for abandoned files never finds it
// unlocked; elsewhere the lock follows its exclusive creation at once.
// `care` names it from before it has a name. 0, or the error:
// folder_not_writable where the folder refuses a new file.
int create_locked(const std::string &target, const char *kind, mode_t mode,
                  posix::SignalSafeName &care, std::string &name, int &fd) {
    std::string folder, base;
    split_path(target, folder, base);
    const auto pid = static_cast<unsigned long>(::getpid());
    int error = 0;
#ifdef O_TMPFILE
    fd = retried([&] {
        return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    });
    if (fd >= 0 && posix::try_lock(fd)) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int count = 0; count < 1000; ++count) {
            name = name_beside(target, pid, count, kind);
            care.set(name);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return 0;
            error = errno;
            care.clear();
            if (error != EEXIST)
                break;
        }
        // No /proc, or a name it cannot take: made the other way.
        ::close(fd);
    } else if (fd >= 0) {
        ::close(fd);
    } else if (errno == EACCES || errno == EPERM) {
        return folder_not_writable;
    }
#endif
    for (int count = 0; count < 1000; ++count) {
        name = name_beside(target, pid, count, kind);
        care.set(name);
        fd = retried(
            [&] { return ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode); });
        if (fd >= 0) {
            posix::try_lock(fd);
            return 0;
        }
        error = errno;
        care.clear();
        if (error != EEXIST)
            break;
    }
    name.clear();
    return error == EACCES || error == EPERM ? folder_not_writable : error;
}

// ---- Appending under a lock ------------------------------------------------

// The end of the file's last whole line, at most `size`: 0 when it has
// none.
int last_line_end(int fd, off_t size, off_t &end) {
    char block[4096];
    for (off_t at = size; at > 0;) {
        const off_t from = at > static_cast<off_t>(sizeof block) ? at - sizeof block : 0;
        const auto want = static_cast<std::size_t>(at - from);
        const ssize_t n = retried([&] { return ::pread(fd, block, want, from); });
        if (n < 0)
            return errno;
        if (static_cast<std::size_t>(n) != want)
            return EIO;
        for (auto i = want; i > 0; --i) {
            if (block[i - 1] == '\n') {
                end = from + static_cast<off_t>(i);
                return 0;
            }
        }
        at = from;
    }
    end = 0;
    return 0;
}

// Opens the file to append to: read and write where this run may read it
// (for its last line), write only where it may only write. Not blocking: a
// FIFO without a reader fails at once instead of waiting, and one with a
// reader is refused as a file that is not regular.
int open_to_append(const char *name, bool &readable, int &error) {
    readable = true;
    const int flags = O_APPEND | O_CLOEXEC | O_NONBLOCK;
    int fd = retried([&] { return ::open(name, O_RDWR | O_CREAT | flags, 0666); });
    if (fd >= 0)
        return fd;
    if (errno != EACCES) {
        error = errno == ENXIO ? not_a_regular_file : errno;
        return -1;
    }
    // A file this run may not read, or none, in a folder that takes no new
    // file.
    fd = retried([&] { return ::open(name, O_WRONLY | flags); });
    if (fd >= 0) {
        readable = false;
        return fd;
    }
    error = errno == ENOENT ? folder_not_writable : errno == ENXIO ? not_a_regular_file : errno;
    return -1;
}

} // namespace

int begin_appending(const char *name, Appending &a, void (*waited)()) {
    a = Appending{};
    bool readable = true;
    int error = 0;
    int fd = open_to_append(name, readable, error);
    if (fd < 0)
        return error;
    struct stat info;
    error = ::fstat(fd, &info) != 0 ? errno : regular_or_error(info);
    if (error == 0 && ::fcntl(fd, F_SETFL, O_APPEND) != 0)
        error = errno;
    if (error == 0)
        fd = above_standard(fd, error);
    // Another run's lines first, whole: then this file's size is its own.
    // A file system without locks (some network ones) is written all the
    // same.
    if (error == 0)
        posix::wait_for_lock(fd, waited);
    if (error == 0 && ::fstat(fd, &info) != 0)
        error = errno;
    off_t end = info.st_size;
    if (error == 0 && readable && info.st_size > 0)
        error = last_line_end(fd, info.st_size, end);
    // A cut line is taken away, and kept for putting back should this run
    // not finish; one longer than any line of this program's is no cut
    // value, and is ended as a line of its own instead.
    off_t start = end;
    pending_cut_size = 0;
    if (error == 0 && end < info.st_size) {
        const auto cut = static_cast<std::size_t>(info.st_size - end);
        if (cut <= sizeof pending_cut_line &&
            retried([&] { return ::pread(fd, pending_cut_line, cut, end); }) ==
                static_cast<ssize_t>(cut)) {
            pending_cut_size = cut;
            error = ::ftruncate(fd, end) == 0 ? 0 : errno;
        } else {
            start = info.st_size;
            error = write_all(fd, "\n", 1);
        }
    }
    if (error != 0) {
        if (fd >= 0)
            ::close(fd);
        return error;
    }
    a.fd = fd;
    a.start = static_cast<std::uint64_t>(start);
    pending_append_start = start;
    pending_append = fd;
    return 0;
}

int finish_appending(Appending &a) {
    // Written through while it can still be taken back: a file system that
    // reports a failed write late reports it here, and a lost power cannot
    // take the lines away afterwards.
    if (const int error = write_through(a.fd, pending_append)) {
        abandon_appending(a);
        return error;
    }
    pending_append = -1;
    pending_cut_size = 0;
    ::close(a.fd);
    a.fd = -1;
    return 0;
}

void abandon_appending(Appending &a) {
    if (a.fd < 0)
        return;
    undo_append(a.fd, static_cast<off_t>(a.start), pending_cut_line, pending_cut_size);
    pending_append = -1;
    pending_cut_size = 0;
    ::close(a.fd);
    a.fd = -1;
}

// ---- Replacing: by a new file, or in place ---------------------------------

namespace {

// In `folder`, the files ".<base>.<digits>[.<digits>].tmp" and ".bak" that
// no run holds locked any more, whatever process, container or machine
// made them: a temporary file is removed; a kept copy is put back into the
// target first.
void tidy_abandoned(const std::string &folder, const std::string &base,
                    const std::string &target) {
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    const std::string stem = "." + base + ".";
    std::vector<std::string> found;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= stem.size() + 4 || name.substr(0, stem.size()) != stem)
            continue;
        const std::string_view kind = name.substr(name.size() - 4);
        if (kind != ".tmp" && kind != ".bak")
            continue;
        const std::string_view middle = name.substr(stem.size(), name.size() - stem.size() - 4);
        const std::size_t dot = middle.find('.');
        const auto digits = [](std::string_view t) {
            return !t.empty() && t.size() < 20 &&
                   std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (dot == std::string_view::npos ? digits(middle)
                                          : digits(middle.substr(0, dot)) &&
                                                digits(middle.substr(dot + 1)))
            found.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string &name : found) {
        const std::string path = folder + name;
        const int fd = retried(
            [&] { return ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); });
        if (fd < 0)
            continue;
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && posix::try_lock(fd)) {
            // A kept copy goes back into its target, under the target's
            // lock; one whose target is gone is no longer wanted.
            bool remove = true;
            if (path.compare(path.size() - 4, 4, ".bak") == 0) {
                const int to =
                    retried([&] { return ::open(target.c_str(), O_WRONLY | O_CLOEXEC); });
                remove = to < 0 && errno == ENOENT;
                if (to >= 0) {
                    posix::wait_for_lock(to, nullptr);
                    remove = copy_whole(fd, to) == 0;
                    ::close(to);
                }
            }
            if (remove)
                ::unlink(path.c_str());
        }
        ::close(fd);
    }
}

// Whether a new file would lose what `info` says the target carries: its
// owner (another user's, which only root may give a file), or its other
// hard links.
bool must_rewrite_in_place(const struct stat &info) {
    return info.st_nlink > 1 || (::geteuid() != 0 && info.st_uid != ::geteuid());
}

// A sign from carry_over that only rewriting in place keeps it all.
constexpr int cannot_carry = -100;

#ifdef __linux__
// The names of the extended attributes of `path` (fd < 0) or of `fd`.
std::vector<std::string> attribute_names(const char *path, int fd) {
    std::vector<char> list(1024);
    for (;;) {
        const ssize_t n = fd >= 0 ? ::flistxattr(fd, list.data(), list.size())
                                  : ::listxattr(path, list.data(), list.size());
        if (n < 0 && errno == ERANGE && list.size() < (1u << 20)) {
            list.resize(list.size() * 4);
            continue;
        }
        std::vector<std::string> names;
        for (ssize_t i = 0; i < n;) {
            names.emplace_back(list.data() + i);
            i += static_cast<ssize_t>(names.back().size()) + 1;
        }
        return names;
    }
}
#endif

// Gives the new file `fd` what the target carries: its owner and group,
// its ACL and extended attributes (and none it does not have, such as an
// ACL the folder hands new files), and its permission bits, in that order,
// as a change of owner clears the set-user-ID bits and an ACL sets the
// group bits. 0, cannot_carry, or another error.
int carry_over(const std::string &target, const struct stat &info, int fd) {
    if ((info.st_uid != ::geteuid() || info.st_gid != ::getegid()) &&
        ::fchown(fd, info.st_uid, info.st_gid) != 0)
        return cannot_carry;
#ifdef __linux__
    const std::vector<std::string> wanted = attribute_names(target.c_str(), -1);
    for (const std::string &name : attribute_names(nullptr, fd))
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(fd, name.c_str()) != 0)
            return cannot_carry;
    std::vector<char> value;
    for (const std::string &name : wanted) {
        const ssize_t n = ::getxattr(target.c_str(), name.c_str(), nullptr, 0);
        value.resize(static_cast<std::size_t>(n > 0 ? n : 0));
        if (n < 0 || ::getxattr(target.c_str(), name.c_str(), value.data(), value.size()) != n ||
            ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return cannot_carry;
    }
#else
    (void)target;
#endif
    return ::fchmod(fd, info.st_mode & 07777) == 0 ? 0 : errno;
}

// The target rewritten in place: locked against another run doing the
// same, its contents copied to a kept copy beside it (made durable before
// the target is touched), then emptied for the new text.
int begin_in_place(Replacement &r) {
    int target = retried([&] { return ::open(r.target.c_str(), O_WRONLY | O_CLOEXEC); });
    if (target < 0)
        return errno;
    int error = 0;
    target = above_standard(target, error);
    if (target < 0)
        return error;
    posix::wait_for_lock(target, nullptr);
    const int source = retried([&] { return ::open(r.target.c_str(), O_RDONLY | O_CLOEXEC); });
    if (source < 0) {
        error = errno;
        ::close(target);
        return error;
    }
    int kept = -1;
    error = create_locked(r.target, ".bak", 0600, pending_file, r.temporary, kept);
    if (error == 0)
        kept = above_standard(kept, error);
    if (error == 0)
        error = copy_whole(source, kept);
    if (error == 0 && ::fsync(kept) != 0)
        error = errno;
    ::close(source);
    if (error == 0) {
        // From here on an interruption puts the earlier contents back.
        pending_kept_name.set(r.temporary);
        pending_kept = kept;
        pending_target = target;
        pending_file.clear();
        if (::ftruncate(target, 0) != 0)
            error = errno;
    }
    r.fd = target;
    r.kept = kept;
    r.in_place = true;
    if (error != 0) {
        abandon_replacing(r);
        return error;
    }
    return 0;
}

} // namespace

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
    tidy_abandoned(folder, base, r.target);
    if (exists && must_rewrite_in_place(info))
        return begin_in_place(r);

    // Hidden beside the target, so that the move is one rename within a
    // folder.
    int fd = -1;
    int error = create_locked(r.target, ".tmp", 0666, pending_file, r.temporary, fd);
    if (error != 0)
        return error;
    r.fd = fd;
    if (exists)
        error = carry_over(r.target, info, fd);
    if (error == 0)
        r.fd = above_standard(fd, error);
    if (error != 0) {
        abandon_replacing(r);
        return error == cannot_carry ? begin_in_place(r) : error;
    }
    return 0;
}

int finish_replacing(Replacement &r) {
    // Written through and closed before it takes the target's place, so
    // that a lost power cannot leave an empty file under the name and a
    // file system that reports a failed write late reports it here, while
    // the earlier contents are still there; still locked, through a
    // duplicate, when it is moved, so that no other run takes it for
    // abandoned.
    int error = write_through(r.fd, pending_target);
    if (error == 0 && !r.in_place && ::rename(r.temporary.c_str(), r.target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        abandon_replacing(r);
        return error;
    }
    if (r.in_place) {
        ::unlink(r.temporary.c_str());
        pending_target = -1;
        pending_kept = -1;
        pending_kept_name.clear();
        ::close(r.kept);
        r.kept = -1;
    }
    pending_file.clear();
    ::close(r.fd);
    r.fd = -1;
    r.temporary.clear();
    return 0;
}

void abandon_replacing(Replacement &r) {
    if (r.in_place && r.kept >= 0 && pending_kept >= 0)
        copy_whole(r.kept, r.fd);
    if (!r.temporary.empty())
        ::unlink(r.temporary.c_str());
    pending_target = -1;
    pending_kept = -1;
    pending_kept_name.clear();
    pending_file.clear();
    for (int *fd : {&r.fd, &r.kept}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    r.temporary.clear();
}

// ---- Free space ------------------------------------------------------------

std::uint64_t free_space(const char *name, std::uint64_t &device) {
    std::string folder, base;
    split_path(link_target(name), folder, base);
    const char *where = folder.empty() ? "." : folder.c_str();
    struct statvfs fs;
    struct stat info;
    if (::statvfs(where, &fs) != 0 || ::stat(where, &info) != 0)
        return UINT64_MAX;
    device = static_cast<std::uint64_t>(info.st_dev);
    // Root may fill the blocks kept back from other users too.
    const auto blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    return static_cast<std::uint64_t>(blocks) * static_cast<std::uint64_t>(fs.f_frsize);
}

// ---- Writing, closing, the words of errors ---------------------------------

int write_all(int fd, const char *data, std::size_t size) {
#if TABFUNC_WEB
    if (fd == standard_output || fd == standard_error) {
        web::write_console(fd, data, size);
        return 0;
    }
#endif
    while (size > 0) {
        const ssize_t n = retried([&] { return ::write(fd, data, size); });
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO; // no progress: do not spin
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int close_file(int fd) {
    if (::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

std::string error_text(int error) {
    if (error == not_a_regular_file)
        return "it is not a regular file (a FIFO, a device or a socket)";
    if (error == folder_not_writable)
        return "the folder is not writable";
    return std::strerror(error);
}

// ---- Memory ----------------------------------------------------------------

namespace {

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

// The number a control group's file holds; false for "max" (no limit), a
// file that is absent or holds no number.
bool group_figure(const std::string &name, std::uint64_t &value) {
    char text[64];
    unsigned long long v = 0;
    if (!read_system_file(name.c_str(), text, sizeof text) || std::sscanf(text, "%llu", &v) != 1)
        return false;
    value = v;
    return true;
}

// What the limits of the group at `path` under `folder` and of each group
// above it leave, the least of them.
std::uint64_t left_in_groups(const std::string &folder, std::string path, const char *limit_file,
                             const char *usage_file) {
    std::uint64_t least = UINT64_MAX;
    for (;;) {
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        std::uint64_t limit = 0, usage = 0;
        const std::string at = folder + path + "/";
        if (group_figure(at + limit_file, limit) && group_figure(at + usage_file, usage))
            least = std::min(least, address_space_left(limit, usage));
        if (path.empty())
            return least;
        path.erase(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    }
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

std::uint64_t cgroup_memory_left(const char *proc_self_cgroup, const std::string &root) {
    std::uint64_t least = UINT64_MAX;
    for (const char *line = proc_self_cgroup; line != nullptr && *line != '\0';) {
        // hierarchy:controllers:path
        const char *end = std::strchr(line, '\n');
        const std::string_view text(line, end != nullptr ? static_cast<std::size_t>(end - line)
                                                         : std::strlen(line));
        const std::size_t first = text.find(':');
        const std::size_t second =
            first == std::string_view::npos ? first : text.find(':', first + 1);
        if (second != std::string_view::npos) {
            const std::string_view controllers = text.substr(first + 1, second - first - 1);
            const std::string path(text.substr(second + 1));
            if (text.substr(0, first) == "0" && controllers.empty()) {
                least = std::min(least, left_in_groups(root, path, "memory.max", "memory.current"));
            } else {
                // Version 1: the memory controller's own hierarchy.
                bool memory = false;
                for (std::size_t at = 0; at <= controllers.size();) {
                    const std::size_t comma = std::min(controllers.find(',', at), controllers.size());
                    memory = memory || controllers.substr(at, comma - at) == "memory";
                    at = comma + 1;
                }
                if (memory)
                    least = std::min(least, left_in_groups(root + "/memory", path,
                                                           "memory.limit_in_bytes",
                                                           "memory.usage_in_bytes"));
            }
        }
        line = end != nullptr ? end + 1 : nullptr;
    }
    return least;
}

std::uint64_t memory_available() {
    // What the system has free or can free at once, and free swap.
    static char text[16384];
    std::uint64_t left =
        read_system_file("/proc/meminfo", text, sizeof text) ? meminfo_available(text) : UINT64_MAX;
    // What the control group (a container's limit) leaves.
    if (read_system_file("/proc/self/cgroup", text, sizeof text))
        left = std::min(left, cgroup_memory_left(text, "/sys/fs/cgroup"));
#ifdef __EMSCRIPTEN__
    // WebAssembly's memory: what lies above the heap's break, up to the
    // most the memory may grow to (4 GiB).
    const auto heap_max = static_cast<std::uint64_t>(emscripten_get_heap_max());
    const auto heap_top = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(::sbrk(0)));
    left = std::min(left, heap_max > heap_top ? heap_max - heap_top : 0);
#endif
    // What is left under a limit on the address space (ulimit -v), net of
    // what the process already maps.
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return left;
    char statm[256];
    unsigned long long pages = 0;
    if (!read_system_file("/proc/self/statm", statm, sizeof statm) ||
        std::sscanf(statm, "%llu", &pages) != 1)
        return left;
    const std::uint64_t used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return std::min(left, address_space_left(limit.rlim_cur, used));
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

// ---- Standard input --------------------------------------------------------

#if !TABFUNC_WEB // the page's is in platform_web_input.cpp
int read_input(char *data, std::size_t size, std::size_t &got) {
    for (;;) {
        const ssize_t n = retried([&] { return ::read(standard_input, data, size); });
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Non-blocking standard input: its answer is waited for.
            struct pollfd in = {standard_input, POLLIN, 0};
            if (retried([&] { return ::poll(&in, 1, -1); }) >= 0)
                continue;
        }
        if (n < 0) {
            got = 0;
            return errno;
        }
        got = static_cast<std::size_t>(n);
        return 0;
    }
}
#endif

// ---- The process -----------------------------------------------------------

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
    // An interruption tidies away the files being written on its way out.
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
