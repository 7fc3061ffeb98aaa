// What the preloaded fault shims share: telling whether a descriptor is
// the file a test names.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shim {

// True when `base` is ".<name>.<...>.tmp", a temporary file that replaces
// the file `name`.
inline bool replaces(const char *base, const char *name) {
    const std::size_t length = std::strlen(name);
    const std::size_t size = std::strlen(base);
    return size > length + 6 && base[0] == '.' && std::strncmp(base + 1, name, length) == 0 &&
           base[length + 1] == '.' && std::strcmp(base + size - 4, ".tmp") == 0;
}

// True when `fd` is open on a file whose last path component is the value
// of the environment variable `variable`, or on a temporary file
// ".<name>.<pid>[.<count>].tmp" that replaces it (false when it is unset).
// A temporary file made without a name and named afterwards (Linux's
// O_TMPFILE) shows no name of its own in /proc: it is found in its folder
// by its inode.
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
    char *slash = std::strrchr(target, '/');
    if (slash == nullptr)
        return false;
    const char *base = slash + 1;
    if (std::strcmp(base, name) == 0 || replaces(base, name))
        return true;
    struct stat info;
    if (base[0] != '#' || ::fstat(fd, &info) != 0)
        return false;
    *slash = '\0';
    DIR *dir = ::opendir(target[0] == '\0' ? "/" : target);
    bool found = false;
    while (dir != nullptr && !found) {
        const dirent *entry = ::readdir(dir);
        if (entry == nullptr)
            break;
        found = replaces(entry->d_name, name) && entry->d_ino == info.st_ino;
    }
    if (dir != nullptr)
        ::closedir(dir);
    return found;
}

} // namespace shim
