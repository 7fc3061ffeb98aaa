// Preloaded into the program by the tests of runs that meet other users:
// it lets a test act at an exact moment of the program's, between two of
// its calls, where another user's process might act: no sleeping, no
// timing. Set in the environment:
// - TABFUNC_TEST_RACE_CALL: the call to act before (flock, write,
//   ftruncate, openat, fstatat, renameat, linkat);
// - TABFUNC_TEST_RACE_FILE: a pattern (fnmatch) for the last part of the
//   name the call is given (flock, write, ftruncate: the name of its descriptor's
//   file; renameat and linkat: the new name);
// - TABFUNC_TEST_RACE_DO: a shell command run then, in the working folder,
//   once, or before every such call with TABFUNC_TEST_RACE_EVERY=1.

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *setting(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

bool acting = false;
bool acted = false;

// The commands run start without the shim, and so does whatever the
// program starts.
__attribute__((constructor)) void not_for_children() {
    ::unsetenv("LD_PRELOAD");
}

void before(const char *call, const char *path) {
    const char *wanted = setting("TABFUNC_TEST_RACE_CALL");
    const char *pattern = setting("TABFUNC_TEST_RACE_FILE");
    const char *command = setting("TABFUNC_TEST_RACE_DO");
    if (acting || wanted == nullptr || command == nullptr || path == nullptr ||
        std::strcmp(call, wanted) != 0 || (acted && setting("TABFUNC_TEST_RACE_EVERY") == nullptr))
        return;
    const char *slash = std::strrchr(path, '/');
    if (pattern != nullptr && ::fnmatch(pattern, slash != nullptr ? slash + 1 : path, 0) != 0)
        return;
    acting = true; // the command's own calls do not count
    acted = true;
    if (std::system(command) != 0)
        std::fprintf(stderr, "race shim: %s failed\n", command);
    acting = false;
}

template <class Function> Function real(const char *symbol) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, symbol));
}

} // namespace

// Before `call` on the descriptor `fd`, named by the file it is open on.
static void before_on(const char *call, int fd) {
    if (setting("TABFUNC_TEST_RACE_CALL") == nullptr ||
        std::strcmp(setting("TABFUNC_TEST_RACE_CALL"), call) != 0)
        return;
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    target[n > 0 ? n : 0] = '\0';
    before(call, target);
}

extern "C" int flock(int fd, int operation) {
    static const auto real_flock = real<int (*)(int, int)>("flock");
    before_on("flock", fd);
    return real_flock(fd, operation);
}

// Only a cut to nothing, as a rewrite in place begins (a put-back cuts to
// the length it restores).
extern "C" int ftruncate(int fd, off_t length) {
    static const auto real_ftruncate = real<int (*)(int, off_t)>("ftruncate");
    if (length == 0)
        before_on("ftruncate", fd);
    return real_ftruncate(fd, length);
}

extern "C" ssize_t write(int fd, const void *data, size_t size) {
    static const auto real_write = real<ssize_t (*)(int, const void *, size_t)>("write");
    if (fd > 2)
        before_on("write", fd);
    return real_write(fd, data, size);
}

extern "C" int openat(int folder, const char *path, int flags, ...) {
    static const auto real_openat = real<int (*)(int, const char *, int, ...)>("openat");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode =
        (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    before("openat", path);
    return real_openat(folder, path, flags, mode);
}

extern "C" int fstatat(int folder, const char *path, struct stat *info, int flags) {
    static const auto real_fstatat =
        real<int (*)(int, const char *, struct stat *, int)>("fstatat");
    before("fstatat", path);
    return real_fstatat(folder, path, info, flags);
}

extern "C" int renameat(int from_folder, const char *from, int to_folder, const char *to) {
    static const auto real_renameat =
        real<int (*)(int, const char *, int, const char *)>("renameat");
    before("renameat", to);
    return real_renameat(from_folder, from, to_folder, to);
}

extern "C" int linkat(int from_folder, const char *from, int to_folder, const char *to, int flags) {
    static const auto real_linkat =
        real<int (*)(int, const char *, int, const char *, int)>("linkat");
    before("linkat", to);
    return real_linkat(from_folder, from, to_folder, to, flags);
}
