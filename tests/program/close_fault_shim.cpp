// Preloaded into the program by the fault tests: close() of the file whose
// name is in TABFUNC_TEST_CLOSE_FAILS closes it and then reports EIO, as a
// network file system reports a write it could not complete; or, with
// TABFUNC_TEST_FAILING_CALL=fdatasync, the sync of that file fails with EIO
// instead, as a disk that could not keep the data reports it. Neither can
// be caused otherwise as root on a local file system.

#include "shim_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

const char *const shim::variable = "TABFUNC_TEST_CLOSE_FAILS";

namespace {

// Whether `call` on `fd` is the one to fail.
bool fails(const char *call, int fd) {
    const char *failing = std::getenv("TABFUNC_TEST_FAILING_CALL");
    return std::strcmp(failing != nullptr ? failing : "close", call) == 0 &&
           shim::descriptor_names_file(fd);
}

} // namespace

extern "C" int close(int fd) {
    static const auto real_close = shim::real<int (*)(int)>("close");
    const bool fail = fails("close", fd);
    const int result = real_close(fd);
    if (fail && result == 0) {
        errno = EIO;
        return -1;
    }
    return result;
}

extern "C" int fdatasync(int fd) {
    static const auto real_fdatasync = shim::real<int (*)(int)>("fdatasync");
    if (fails("fdatasync", fd)) {
        errno = EIO;
        return -1;
    }
    return real_fdatasync(fd);
}
