// What the preloaded fault shims share: telling whether a descriptor is
// the file a test names, or the temporary file ".<name>.<...>.tmp" that
// replaces it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace shim {

// The variable that names the file, set by the shim's source.
extern const char *const variable;

// True when `base` is ".<name>.<...>.tmp".
inline bool replaces(const char *base, const char *name) {
    const std::size_t length = std::strlen(name);
    const std::size_t size = std::strlen(base);
    return size > length + 6 && base[0] == '.' && std::strncmp(base + 1, name, length) == 0 &&
           base[length + 1] == '.' && std::strcmp(base + size - 4, ".tmp") == 0;
}

// True when `fd` is open on the named file or on a temporary file that
// replaces it (false when the variable is unset).
inline bool descriptor_names_file(int fd) {
    static const char *name = std::getenv(variable);
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = name == nullptr ? -1 : ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    const char *slash = std::strrchr(target, '/');
    const char *base = slash != nullptr ? slash + 1 : target;
    return std::strcmp(base, name) == 0 || replaces(base, name);
}

template <class Function> Function real(const char *symbol) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, symbol));
}

} // namespace shim
