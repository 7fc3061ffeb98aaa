// Preloaded into the program by the fault tests: close() of the file whose
// name is in TABFUNC_TEST_CLOSE_FAILS closes it and then reports EIO, as a
// network file system reports a write it could not complete. Such an error
// cannot be caused otherwise as root on a local file system.

#include "shim_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

const char *const shim::variable = "TABFUNC_TEST_CLOSE_FAILS";

namespace {

bool names_the_failing_file(int fd) {
    return shim::descriptor_names_file(fd);
}

} // namespace

extern "C" int close(int fd) {
    using close_function = int (*)(int);
    static const auto real_close = reinterpret_cast<close_function>(::dlsym(RTLD_NEXT, "close"));
    const bool fail = names_the_failing_file(fd);
    shim::forget(fd);
    const int result = real_close(fd);
    if (fail && result == 0) {
        errno = EIO;
        return -1;
    }
    return result;
}
