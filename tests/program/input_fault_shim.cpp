// Preloaded into the program by the fault tests: reads of standard input
// pass on the first TABFUNC_TEST_READ_FAILS_AFTER bytes and then fail with
// EIO, as a terminal the program lost or a failing disk reports. Such an
// error cannot be caused otherwise from a test.

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

extern "C" ssize_t read(int fd, void *data, std::size_t size) {
    using read_function = ssize_t (*)(int, void *, std::size_t);
    static const auto real_read = reinterpret_cast<read_function>(::dlsym(RTLD_NEXT, "read"));
    static const char *after = std::getenv("TABFUNC_TEST_READ_FAILS_AFTER");
    static std::size_t left = after != nullptr ? std::strtoull(after, nullptr, 10) : 0;
    if (fd != 0 || after == nullptr)
        return real_read(fd, data, size);
    if (left == 0) {
        errno = EIO;
        return -1;
    }
    const ssize_t n = real_read(fd, data, size < left ? size : left);
    if (n > 0)
        left -= static_cast<std::size_t>(n);
    return n;
}
