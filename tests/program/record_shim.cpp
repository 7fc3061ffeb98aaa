// Preloaded into the program by the crash-state test: records, in the
// order they happen (one lock over every call, whichever thread makes it),
// the calls that change the files of the working folder, each after it
// succeeded, one line each in the file TABFUNC_TEST_RECORD names:
//   open <fd> <inode> <name>      a file of the folder opened (or made)
//   folder <fd>                   the folder itself opened
//   dup <fd> <new fd>             close <fd>
//   write <inode> <offset> <hex>  data written at an offset
//   size <inode> <length>         a file cut or grown to a length
//   rename <from> <to>            unlink <name>
//   link <inode> <name>           a file given a (further) name
//   sync <inode>                  a file's data on the disk
//   syncfolder                    the folder's names on the disk
// Names are those of the working folder's files, without folders; a call
// on anything else (standard output, /proc, another folder) is not
// recorded.

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <class Function> Function real(const char *symbol) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, symbol));
}

std::recursive_mutex lock;
FILE *log_file() {
    static FILE *file = [] {
        const char *path = std::getenv("TABFUNC_TEST_RECORD");
        return path != nullptr ? std::fopen(path, "a") : nullptr;
    }();
    return file;
}

// What a descriptor is: a file of the working folder (its inode), the
// folder, or neither.
enum class What { none, file, folder };
What what[4096];
ino_t inode_of[4096];

std::string cwd() {
    char here[4096];
    return ::getcwd(here, sizeof here) != nullptr ? here : "";
}

// The name of `path` in the working folder, where `folder` is it (or the
// working folder's descriptor): empty otherwise.
std::string name_in(int folder, const char *path) {
    if (path == nullptr || std::strchr(path, '/') != nullptr)
        return "";
    if (folder == AT_FDCWD || (folder >= 0 && folder < 4096 && what[folder] == What::folder))
        return path;
    return "";
}

void record(const char *format, ...) {
    FILE *file = log_file();
    if (file == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fputc('\n', file);
    std::fflush(file);
}

std::string hex(const void *data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * size + 1);
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text.empty() ? "-" : text;
}

bool is_file(int fd) {
    return fd >= 0 && fd < 4096 && what[fd] == What::file;
}

void opened(int fd, int folder, const char *path, int flags) {
    if (fd < 0 || fd >= 4096)
        return;
    what[fd] = What::none;
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return;
    if (S_ISDIR(info.st_mode)) {
        char link[64], target[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == cwd()) {
            what[fd] = What::folder;
            record("folder %d", fd);
        }
        return;
    }
    const std::string name = name_in(folder, path);
    if (name.empty() || !S_ISREG(info.st_mode))
        return;
    what[fd] = What::file;
    inode_of[fd] = info.st_ino;
    record("open %d %lu %s %d", fd, static_cast<unsigned long>(info.st_ino), name.c_str(), flags);
}

} // namespace

extern "C" int openat(int folder, const char *path, int flags, ...) {
    static const auto real_openat = real<int (*)(int, const char *, int, ...)>("openat");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode =
        (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    std::lock_guard<std::recursive_mutex> hold(lock);
    const int fd = real_openat(folder, path, flags, mode);
    opened(fd, folder, path, flags);
    return fd;
}

extern "C" int open(const char *path, int flags, ...) {
    static const auto real_open = real<int (*)(const char *, int, ...)>("open");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & O_CREAT) ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    std::lock_guard<std::recursive_mutex> hold(lock);
    const int fd = real_open(path, flags, mode);
    opened(fd, AT_FDCWD, std::strcmp(path, ".") == 0 ? nullptr : path, flags);
    if (fd >= 0 && fd < 4096 && std::strcmp(path, ".") == 0) {
        what[fd] = What::folder;
        record("folder %d", fd);
    }
    return fd;
}

extern "C" int fcntl(int fd, int command, ...) {
    static const auto real_fcntl = real<int (*)(int, int, ...)>("fcntl");
    va_list rest;
    va_start(rest, command);
    const long argument = va_arg(rest, long);
    va_end(rest);
    std::lock_guard<std::recursive_mutex> hold(lock);
    const int result = real_fcntl(fd, command, argument);
    if ((command == F_DUPFD || command == F_DUPFD_CLOEXEC) && result >= 0 && result < 4096 &&
        fd >= 0 && fd < 4096 && what[fd] != What::none) {
        what[result] = what[fd];
        inode_of[result] = inode_of[fd];
        record("dup %d %d", fd, result);
    }
    return result;
}

extern "C" int close(int fd) {
    static const auto real_close = real<int (*)(int)>("close");
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (fd >= 0 && fd < 4096 && what[fd] != What::none) {
        what[fd] = What::none;
        record("close %d", fd);
    }
    return real_close(fd);
}

extern "C" ssize_t write(int fd, const void *data, size_t size) {
    static const auto real_write = real<ssize_t (*)(int, const void *, size_t)>("write");
    std::lock_guard<std::recursive_mutex> hold(lock);
    const ssize_t n = real_write(fd, data, size);
    if (n > 0 && is_file(fd)) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR) - n;
        record("write %lu %lld %s", static_cast<unsigned long>(inode_of[fd]),
               static_cast<long long>(at), hex(data, static_cast<std::size_t>(n)).c_str());
    }
    return n;
}

extern "C" ssize_t pwrite(int fd, const void *data, size_t size, off_t at) {
    static const auto real_pwrite = real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    std::lock_guard<std::recursive_mutex> hold(lock);
    const ssize_t n = real_pwrite(fd, data, size, at);
    if (n > 0 && is_file(fd))
        record("write %lu %lld %s", static_cast<unsigned long>(inode_of[fd]),
               static_cast<long long>(at), hex(data, static_cast<std::size_t>(n)).c_str());
    return n;
}
extern "C" ssize_t pwrite64(int fd, const void *data, size_t size, off_t at) {
    return pwrite(fd, data, size, at);
}

extern "C" int ftruncate(int fd, off_t length) {
    static const auto real_ftruncate = real<int (*)(int, off_t)>("ftruncate");
    std::lock_guard<std::recursive_mutex> hold(lock);
    const int result = real_ftruncate(fd, length);
    if (result == 0 && is_file(fd))
        record("size %lu %lld", static_cast<unsigned long>(inode_of[fd]),
               static_cast<long long>(length));
    return result;
}
extern "C" int ftruncate64(int fd, off_t length) {
    return ftruncate(fd, length);
}

extern "C" int renameat(int from_folder, const char *from, int to_folder, const char *to) {
    static const auto real_renameat =
        real<int (*)(int, const char *, int, const char *)>("renameat");
    std::lock_guard<std::recursive_mutex> hold(lock);
    const int result = real_renameat(from_folder, from, to_folder, to);
    const std::string a = name_in(from_folder, from), b = name_in(to_folder, to);
    if (result == 0 && !a.empty() && !b.empty())
        record("rename %s %s", a.c_str(), b.c_str());
    return result;
}

extern "C" int unlinkat(int folder, const char *name, int flags) {
    static const auto real_unlinkat = real<int (*)(int, const char *, int)>("unlinkat");
    std::lock_guard<std::recursive_mutex> hold(lock);
    const int result = real_unlinkat(folder, name, flags);
    const std::string n = name_in(folder, name);
    if (result == 0 && !n.empty())
        record("unlink %s", n.c_str());
    return result;
}

namespace {

// A sync that succeeded: of a file of the folder's, or of the folder.
void synced(int fd) {
    if (is_file(fd))
        record("sync %lu", static_cast<unsigned long>(inode_of[fd]));
    else if (fd >= 0 && fd < 4096 && what[fd] == What::folder)
        record("syncfolder");
}

} // namespace

extern "C" int fdatasync(int fd) {
    static const auto real_fdatasync = real<int (*)(int)>("fdatasync");
    std::lock_guard<std::recursive_mutex> hold(lock);
    const int result = real_fdatasync(fd);
    if (result == 0)
        synced(fd);
    return result;
}

extern "C" int fsync(int fd) {
    static const auto real_fsync = real<int (*)(int)>("fsync");
    std::lock_guard<std::recursive_mutex> hold(lock);
    const int result = real_fsync(fd);
    if (result == 0)
        synced(fd);
    return result;
}
