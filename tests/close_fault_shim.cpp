// Preloaded into the program by the fault tests: close() of the file whose
// name is in TABFUNC_TEST_CLOSE_FAILS closes it and then reports EIO, as a
// network file system reports a write it could not complete. Such an error
// cannot be caused otherwise as root on a local file system.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

bool names_the_failing_file(int fd) {
    const char *name = std::getenv("TABFUNC_TEST_CLOSE_FAILS");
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
    return slash != nullptr && std::strcmp(slash + 1, name) == 0;
}

} // namespace

extern "C" int close(int fd) {
    using close_function = int (*)(int);
    static const auto real_close = reinterpret_cast<close_function>(::dlsym(RTLD_NEXT, "close"));
    const bool fail = names_the_failing_file(fd);
    const int result = real_close(fd);
    if (fail && result == 0) {
        errno = EIO;
        return -1;
    }
    return result;
}
