// Preloaded into the program by the fault tests: one write() to the file
// whose name is in TABFUNC_TEST_WRITE_FAILS fails with ENOSPC and writes
// nothing, as on a disk that is full for a moment; every other write goes
// through. TABFUNC_TEST_FAILING_WRITE says which write to that file fails,
// counting from 1 (the first when unset). A fault that every later write
// also meets cannot tell a program that stops writing from one that goes
// on and leaves a file without the part that was lost; this one can.

#include "shim_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

const char *const shim::variable = "TABFUNC_TEST_WRITE_FAILS";

namespace {

bool names_the_failing_file(int fd) {
    return shim::descriptor_names_file(fd);
}

long failing_write() {
    const char *text = std::getenv("TABFUNC_TEST_FAILING_WRITE");
    return text != nullptr ? std::strtol(text, nullptr, 10) : 1;
}

} // namespace

extern "C" ssize_t write(int fd, const void *data, size_t size) {
    using write_function = ssize_t (*)(int, const void *, size_t);
    static const auto real_write = reinterpret_cast<write_function>(::dlsym(RTLD_NEXT, "write"));
    static long writes_to_the_file = 0;
    if (names_the_failing_file(fd) && ++writes_to_the_file == failing_write()) {
        errno = ENOSPC;
        return -1;
    }
    return real_write(fd, data, size);
}
