// What the preloaded fault shims share: telling whether a descriptor is
// the file a test names.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace shim {

// True when `fd` is open on a file whose last path component is the value
// of the environment variable `variable`, or on the temporary file
// ".<name>.<pid>.tmp" that replaces it (false when it is unset).
inline bool descriptor_names_file(int fd, const char *variable) {
    const char *name = std::getenv(variable);
    if (name == nullptr)
        return false;
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    const char *slash = std::strrchr(target, '/');
    if (slash == nullptr)
        return false;
    const char *base = slash + 1;
    if (std::strcmp(base, name) == 0)
        return true;
    const std::size_t length = std::strlen(name);
    const std::size_t size = std::strlen(base);
    return size > length + 6 && base[0] == '.' && std::strncmp(base + 1, name, length) == 0 &&
           base[length + 1] == '.' && std::strcmp(base + size - 4, ".tmp") == 0;
}

} // namespace shim
