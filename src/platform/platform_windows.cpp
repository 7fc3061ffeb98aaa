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

namespace {

// The temporary file of the replacement under way, for the console's
// Ctrl+C handler to remove.
char pending[4096];
void (*interruption_cleanup)() = nullptr;

void set_pending(const std::string &name) {
    const std::size_t n = name.size() < sizeof pending ? name.size() : sizeof pending - 1;
    std::memcpy(pending, name.data(), n);
    pending[n] = '\0';
}

BOOL WINAPI on_console_event(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    if (pending[0] != '\0')
        ::DeleteFileA(pending);
    if (interruption_cleanup != nullptr)
        interruption_cleanup();
    return FALSE; // and the default handler ends the process
}

// 0 when `name` is a regular file or absent, else the error that refuses it.
int regular_or_error(const char *name, bool &exists, int &mode) {
    struct _stat64 info;
    exists = ::_stat64(name, &info) == 0;
    if (!exists)
        return 0;
    mode = info.st_mode;
    if ((info.st_mode & _S_IFMT) == _S_IFREG)
        return 0;
    return (info.st_mode & _S_IFMT) == _S_IFDIR ? EACCES : not_a_regular_file;
}

} // namespace

int open_for_appending(const char *name, int &error) {
    bool exists = false;
    int mode = 0;
    if (const int refused = regular_or_error(name, exists, mode)) {
        error = refused;
        return -1;
    }
    // A file that ends within a line gets its line ended first; it is read
    // in binary, where the last byte of a CR LF is the LF.
    bool end_line = false;
    if (exists) {
        const int in = ::_open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
        if (in >= 0) {
            char last = '\n';
            if (::_lseeki64(in, -1, SEEK_END) >= 0 && ::_read(in, &last, 1) == 1)
                end_line = last != '\n';
            ::_close(in);
        }
    }
    const int fd = ::_open(name, _O_WRONLY | _O_CREAT | _O_TEXT | _O_NOINHERIT | _O_APPEND,
                           _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (end_line) {
        if (const int failed = write_all(fd, "\n", 1)) {
            ::_close(fd);
            error = failed;
            return -1;
        }
    }
    return fd;
}

int begin_replacing(const char *name, Replacement &r) {
    r = Replacement{};
    r.target = name;
    bool exists = false;
    int mode = 0;
    if (const int refused = regular_or_error(name, exists, mode))
        return refused;
    r.temporary = name_beside(r.target, ::GetCurrentProcessId());
    set_pending(r.temporary);
    const int fd =
        ::_open(r.temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        const int error = errno;
        pending[0] = '\0';
        r.temporary.clear();
        return error;
    }
    // A read-only file stays read-only.
    if (exists && (mode & _S_IWRITE) == 0)
        ::_chmod(r.temporary.c_str(), _S_IREAD);
    r.fd = fd;
    return 0;
}

int finish_replacing(Replacement &r) {
    int error = close_file(r.fd);
    r.fd = -1;
    if (error == 0 && !::MoveFileExA(r.temporary.c_str(), r.target.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = ::GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    if (error != 0) {
        abandon_replacing(r);
        return error;
    }
    pending[0] = '\0';
    r.temporary.clear();
    return 0;
}

void abandon_replacing(Replacement &r) {
    if (r.fd >= 0)
        ::_close(r.fd);
    r.fd = -1;
    if (!r.temporary.empty()) {
        ::_chmod(r.temporary.c_str(), _S_IREAD | _S_IWRITE);
        ::_unlink(r.temporary.c_str());
    }
    pending[0] = '\0';
    r.temporary.clear();
}

void on_interruption(void (*cleanup)()) {
    interruption_cleanup = cleanup;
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
    if (error == not_a_regular_file)
        return "it is not a regular file (a device or a pipe)";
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
    // Ctrl+C, Ctrl+Break and closing the console remove a file being
    // replaced before the process ends.
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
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
