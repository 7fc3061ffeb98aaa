// What the preloaded fault shims share: telling whether a descriptor is
// the file a test names, or the temporary file that replaces it. Included
// by one source of each shim, which then also watches the program open
// files (openat and fstatat), since a temporary file made without a name
// (Linux's O_TMPFILE) has none to tell it by while it is written: it is
// the one made right after the program last looked at the named file.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shim {

// The variable that names the file, set by the shim's source.
extern const char *const variable;

inline const char *named() {
    static const char *name = std::getenv(variable);
    return name;
}

// Descriptors of unnamed temporary files made for the named file.
inline bool marked[4096];
// The program looked at the named file last of all tables.
inline bool armed = false;

inline const char *base_of(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

inline void looked_at(const char *path) {
    if (named() == nullptr || path == nullptr)
        return;
    const char *base = base_of(path);
    if (std::strcmp(base, named()) == 0)
        armed = true;
    else if (base[0] != '.' && base[0] != '\0')
        armed = false; // another table's, not a temporary's
}

inline void opened(int fd, int flags) {
#ifdef O_TMPFILE
    if (fd >= 0 && fd < 4096 && (flags & O_TMPFILE) == O_TMPFILE) {
        marked[fd] = armed;
        armed = false;
        return;
    }
#endif
    if (fd >= 0 && fd < 4096)
        marked[fd] = false;
}

// True when `base` is ".<name>.<...>.tmp", a temporary file that replaces
// the file `name`.
inline bool replaces(const char *base, const char *name) {
    const std::size_t length = std::strlen(name);
    const std::size_t size = std::strlen(base);
    return size > length + 6 && base[0] == '.' && std::strncmp(base + 1, name, length) == 0 &&
           base[length + 1] == '.' && std::strcmp(base + size - 4, ".tmp") == 0;
}

// True when `fd` is open on the named file, or on a temporary file that
// replaces it (false when the variable is unset).
inline bool descriptor_names_file(int fd) {
    const char *name = named();
    if (name == nullptr || fd < 0)
        return false;
    if (fd < 4096 && marked[fd])
        return true;
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    const char *base = base_of(target);
    return std::strcmp(base, name) == 0 || replaces(base, name);
}

inline void forget(int fd) {
    if (fd >= 0 && fd < 4096)
        marked[fd] = false;
}

template <class Function> Function real(const char *symbol) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, symbol));
}

} // namespace shim

extern "C" int openat(int folder, const char *path, int flags, ...) {
    using function = int (*)(int, const char *, int, ...);
    static const auto real_openat = shim::real<function>("openat");
    va_list rest;
    va_start(rest, flags);
    const mode_t mode =
        (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    shim::looked_at(path);
    const int fd = real_openat(folder, path, flags, mode);
    shim::opened(fd, flags);
    return fd;
}

extern "C" int fstatat(int folder, const char *path, struct stat *info, int flags) {
    using function = int (*)(int, const char *, struct stat *, int);
    static const auto real_fstatat = shim::real<function>("fstatat");
    shim::looked_at(path);
    return real_fstatat(folder, path, info, flags);
}
