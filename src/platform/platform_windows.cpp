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

// What the console's Ctrl+C handler tidies away: the temporary file of the
// replacement under way, removed; a file being appended to, cut back to
// where this run began and its cut line written back.
char pending[4096];
volatile int pending_append = -1;
long long pending_append_start = 0;
char pending_cut_line[4096];
std::size_t pending_cut_size = 0;
void (*interruption_cleanup)() = nullptr;

// The file behind `fd` cut to `start`, and `size` bytes of `cut` written
// back there as they are (not as text).
void undo_append(int fd, long long start, const char *cut, std::size_t size) {
    if (::_chsize_s(fd, start) != 0 || size == 0)
        return;
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    LARGE_INTEGER at;
    at.QuadPart = start;
    DWORD written = 0;
    if (::SetFilePointerEx(file, at, nullptr, FILE_BEGIN))
        ::WriteFile(file, cut, static_cast<DWORD>(size), &written, nullptr);
}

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
    if (pending_append >= 0)
        undo_append(pending_append, pending_append_start, pending_cut_line, pending_cut_size);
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
    return (info.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : not_a_regular_file;
}

} // namespace

namespace {

// Runs take turns at a file by a lock on one byte far beyond its end, where
// nobody reads or writes: Windows' locks also bar reading and writing what
// they cover, and a reader of the file must never wait.
constexpr DWORD turn_byte_high = 0x7FFFFFFF;

bool take_turn(HANDLE file) {
    OVERLAPPED at = {};
    at.OffsetHigh = turn_byte_high;
    return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

// The end of the last whole line of the file `name` of `size` bytes, read
// as bytes (the LF of a CR LF ends the line).
long long last_line_end(const char *name, long long size) {
    const int in = ::_open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (in < 0)
        return size; // nothing to look at: nothing removed
    char block[4096];
    long long end = 0;
    for (long long at = size; at > 0 && end == 0;) {
        const long long from = at > static_cast<long long>(sizeof block) ? at - sizeof block : 0;
        const auto want = static_cast<unsigned>(at - from);
        if (::_lseeki64(in, from, SEEK_SET) < 0 ||
            ::_read(in, block, want) != static_cast<int>(want)) {
            end = size;
            break;
        }
        for (auto i = want; i > 0; --i)
            if (block[i - 1] == '\n') {
                end = from + i;
                break;
            }
        at = from;
    }
    ::_close(in);
    return end;
}

} // namespace

int begin_appending(const char *name, Appending &a, void (*waited)()) {
    a = Appending{};
    bool exists = false;
    int mode = 0;
    if (const int refused = regular_or_error(name, exists, mode))
        return refused;
    const int fd = ::_open(name, _O_WRONLY | _O_CREAT | _O_TEXT | _O_NOINHERIT | _O_APPEND,
                           _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return errno == EACCES && !exists ? folder_not_writable : errno;
    const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    for (int tries = 0; !take_turn(file); ++tries) {
        if (::GetLastError() != ERROR_LOCK_VIOLATION)
            break; // a file that cannot be locked is written all the same
        if (tries == 100 && waited != nullptr)
            waited();
        ::Sleep(10);
    }
    const long long size = ::_filelengthi64(fd);
    long long start = size < 0 ? 0 : size;
    pending_cut_size = 0;
    int error = 0;
    if (size > 0) {
        const long long end = last_line_end(name, size);
        const auto cut = static_cast<std::size_t>(size - end);
        const int in = ::_open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
        if (cut > 0 && cut <= sizeof pending_cut_line && in >= 0 &&
            ::_lseeki64(in, end, SEEK_SET) == end &&
            ::_read(in, pending_cut_line, static_cast<unsigned>(cut)) == static_cast<int>(cut)) {
            pending_cut_size = cut;
            start = end;
            error = ::_chsize_s(fd, end) == 0 ? 0 : errno;
        } else if (cut > 0) {
            error = write_all(fd, "\n", 1); // no cut value: a line of its own
        }
        if (in >= 0)
            ::_close(in);
    }
    if (error != 0) {
        ::_close(fd);
        return error;
    }
    a.fd = fd;
    a.start = static_cast<std::uint64_t>(start);
    pending_append_start = start;
    pending_append = fd;
    return 0;
}

int finish_appending(Appending &a) {
    pending_append = -1;
    pending_cut_size = 0;
    const int error = close_file(a.fd);
    a.fd = -1;
    return error;
}

void abandon_appending(Appending &a) {
    if (a.fd < 0)
        return;
    undo_append(a.fd, static_cast<long long>(a.start), pending_cut_line, pending_cut_size);
    pending_append = -1;
    pending_cut_size = 0;
    ::_close(a.fd);
    a.fd = -1;
}

std::uint64_t free_space(const char *name, std::uint64_t &device) {
    std::string folder = name;
    const std::size_t slash = folder.find_last_of("/\\");
    folder = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
    ULARGE_INTEGER available;
    char volume[MAX_PATH];
    if (!::GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr) ||
        !::GetVolumePathNameA(folder.c_str(), volume, sizeof volume))
        return UINT64_MAX;
    // The volume's root tells file systems apart.
    device = 1469598103934665603ULL;
    for (const char *c = volume; *c != '\0'; ++c)
        device = (device ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
    return available.QuadPart;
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
        const int error = errno == EACCES ? folder_not_writable : errno;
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
    if (error == folder_not_writable)
        return "the folder is not writable";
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
