// The operating-system layer for Windows (built with MinGW-w64).
//
// Files and the standard streams go through the C runtime's descriptors in
// text mode, so every line end is written as CR LF, as Windows programs and
// editors expect.

#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace tabfunc::platform {

int open_for_writing(const char *name, OpenMode mode, int &error) {
    const int how = mode == OpenMode::append ? _O_APPEND : _O_TRUNC;
    const int fd =
        ::_open(name, _O_WRONLY | _O_CREAT | _O_TEXT | _O_NOINHERIT | how, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        error = errno;
    return fd;
}

int write_all(int fd, const char *data, std::size_t size) {
    while (size > 0) {
        // The runtime counts the bytes taken from the buffer, before the
        // line ends are widened.
        const unsigned piece = size > INT_MAX / 2 ? INT_MAX / 2 : static_cast<unsigned>(size);
        const int n = ::_write(fd, data, piece);
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC; // the runtime's word for a full disk it did not report
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int close_file(int fd) {
    return ::_close(fd) != 0 ? errno : 0;
}

std::string error_text(int error) {
    return std::strerror(error);
}

std::uint64_t memory_available() {
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status))
        return UINT64_MAX;
    // What can still be committed (memory and page file), and the address
    // space left to this process, which is what limits a 32-bit build.
    return status.ullAvailPageFile < status.ullAvailVirtual ? status.ullAvailPageFile
                                                            : status.ullAvailVirtual;
}

void hint_huge_pages(void *, std::size_t) {
    // Large pages need a privilege that ordinary users lack: no hint.
}

void prepare_process() {
    for (int fd = 0; fd <= 2; ++fd) {
        // -1: the descriptor is not open; -2: it has no handle (a process
        // without a console).
        const std::intptr_t handle = ::_get_osfhandle(fd);
        if (handle == -1 || handle == -2) {
            // Read-only, so that output meant for a missing standard stream
            // fails with an error instead of vanishing, and no table file
            // takes its number.
            const int taken = ::_open("NUL", _O_RDONLY);
            if (taken >= 0 && taken != fd) {
                ::_dup2(taken, fd);
                ::_close(taken);
            }
        }
    }
    // Text mode, whatever the runtime's default: every line end CR LF.
    ::_setmode(standard_output, _O_TEXT);
    ::_setmode(standard_error, _O_TEXT);
    // Windows has no signals for a reader gone away or a file too large:
    // such a write simply fails, and is reported.
    //
    // The extended intermediates need the x87 unit at its full 64-bit
    // significand. MinGW-w64's startup code resets the unit (fninit) before
    // main, which leaves it so, with rounding to nearest; the unit tests
    // check it (0.2 to 0.9 by 0.1 has 8 points only at that precision).
}

int read_input(char *data, std::size_t size, std::size_t &got) {
    // Text mode, as the runtime's own standard input: CR LF arrives as a
    // line end.
    const unsigned piece = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    const int n = ::_read(standard_input, data, piece);
    if (n < 0) {
        got = 0;
        return errno;
    }
    got = static_cast<std::size_t>(n);
    return 0;
}

} // namespace tabfunc::platform
