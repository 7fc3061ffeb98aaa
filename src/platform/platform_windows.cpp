// The primitives for Windows (built with MinGW-w64). Files are handles,
// each reached once through its folder's path and then by the handle alone
// (its identity, lock, metadata, renaming); text is written with CR LF
// line ends; the standard streams stay the C runtime's, in text mode.

#define _CRT_RAND_S
#include "platform/platform.h"

#include <aclapi.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace tabfunc::platform {

namespace {

HANDLE win(Handle h) {
    return reinterpret_cast<HANDLE>(h);
}

int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return ENOTSUP;
    default:
        return EIO;
    }
}

int last_error() {
    return errno_of(::GetLastError());
}

// `folder`'s path and `name`, in a buffer of the caller's: no allocation,
// since the console handler may run while the program's thread, stopped,
// holds the heap.
const char *joined(const Folder &folder, const char *name, char (&path)[MAX_PATH * 2]) {
    const std::size_t f = folder.path.size(), n = std::strlen(name);
    if (f + n >= sizeof path)
        return name;
    std::memcpy(path, folder.path.data(), f);
    std::memcpy(path + f, name, n + 1);
    return path;
}

// The user this process runs as.
PSID me() {
    static char user[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
    static const PSID sid = [] {
        HANDLE token = nullptr;
        DWORD size = 0;
        PSID found = nullptr;
        if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
            if (::GetTokenInformation(token, TokenUser, user, sizeof user, &size))
                found = reinterpret_cast<TOKEN_USER *>(user)->User.Sid;
            ::CloseHandle(token);
        }
        return found;
    }();
    return sid;
}

bool owned_by_me(HANDLE h) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (::GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                          nullptr, &sd) != ERROR_SUCCESS)
        return false;
    const bool mine = me() != nullptr && ::EqualSid(owner, me());
    ::LocalFree(sd);
    return mine;
}

void (*tidy_ups[4])() = {};
volatile LONG tidy_count = 0;
HANDLE main_thread = nullptr;

BOOL WINAPI on_console_event(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    // The handler runs on a thread of its own: the program's is stopped
    // first, so that it writes nothing after the tidy-ups.
    if (main_thread != nullptr)
        ::SuspendThread(main_thread);
    for (LONG i = tidy_count; i > 0; --i)
        tidy_ups[i - 1]();
    return FALSE; // and the default handler ends the process
}

} // namespace

Handle standard_input() {
    return static_cast<Handle>(::_get_osfhandle(0));
}
Handle standard_output() {
    return static_cast<Handle>(::_get_osfhandle(1));
}
Handle standard_error() {
    return static_cast<Handle>(::_get_osfhandle(2));
}

// ---- Folders and names -----------------------------------------------------

int open_folder(const std::string &path, Folder &folder) {
    const HANDLE h = ::CreateFileA(path.empty() ? "." : path.c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return last_error();
    folder.handle = reinterpret_cast<Handle>(h);
    folder.path = path;
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        folder.path += '\\';
    return 0;
}

int open_at(const Folder &folder, const char *name, unsigned how, Handle &h) {
    char path[MAX_PATH * 2];
    DWORD access = ((how & read) ? GENERIC_READ : 0) | ((how & write) ? GENERIC_WRITE : 0);
    if (how & exclusive)
        access |= GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC | WRITE_OWNER;
    const DWORD disposition = (how & exclusive) ? CREATE_NEW
                              : (how & create)  ? OPEN_ALWAYS
                                                : OPEN_EXISTING;
    const DWORD flags = (how & follow) && !(how & exclusive) ? 0 : FILE_FLAG_OPEN_REPARSE_POINT;
    const HANDLE file = ::CreateFileA(joined(folder, name, path), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return last_error();
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        return not_a_regular_file;
    }
    h = reinterpret_cast<Handle>(file);
    return 0;
}

int look_at(const Folder &folder, const char *name, FileInfo &info) {
    char path[MAX_PATH * 2];
    info = FileInfo{};
    const HANDLE h = ::CreateFileA(
        joined(folder, name, path), READ_CONTROL,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : errno_of(error);
    }
    const int error =
        ::GetFileType(h) == FILE_TYPE_DISK ? info_of(reinterpret_cast<Handle>(h), info) : 0;
    if (::GetFileType(h) != FILE_TYPE_DISK)
        info.kind = Kind::other;
    ::CloseHandle(h);
    return error;
}

int info_of(Handle h, FileInfo &info) {
    BY_HANDLE_FILE_INFORMATION about;
    if (!::GetFileInformationByHandle(win(h), &about))
        return last_error();
    const DWORD a = about.dwFileAttributes;
    info.kind = (a & FILE_ATTRIBUTE_REPARSE_POINT) ? Kind::link
                : (a & FILE_ATTRIBUTE_DIRECTORY)   ? Kind::folder
                                                   : Kind::regular;
    info.size = (std::uint64_t{about.nFileSizeHigh} << 32) | about.nFileSizeLow;
    info.device = about.dwVolumeSerialNumber;
    info.inode = (std::uint64_t{about.nFileIndexHigh} << 32) | about.nFileIndexLow;
    info.links = about.nNumberOfLinks;
    info.mode = (a & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    info.mine = owned_by_me(win(h));
    info.others_may_write = false;
    return 0;
}

int names_in(const Folder &folder, std::vector<std::string> &names) {
    char path[MAX_PATH * 2];
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA(joined(folder, "*", path), &found);
    if (search == INVALID_HANDLE_VALUE)
        return last_error();
    do
        names.emplace_back(found.cFileName);
    while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return 0;
}

int make_unnamed(const Folder &, Handle &) {
    return ENOTSUP;
}

int give_name(Handle, const Folder &, const char *) {
    return ENOTSUP;
}

int move_over(const Folder &folder, Handle h, const char *, const char *to) {
    // By the handle, to the full name of `to`.
    char path[MAX_PATH * 2];
    wchar_t wide[MAX_PATH * 2], full[MAX_PATH * 2];
    if (::MultiByteToWideChar(CP_ACP, 0, joined(folder, to, path), -1, wide, MAX_PATH * 2) == 0)
        return last_error();
    const DWORD length = ::GetFullPathNameW(wide, MAX_PATH * 2, full, nullptr);
    if (length == 0 || length >= MAX_PATH * 2)
        return ENAMETOOLONG;
    alignas(FILE_RENAME_INFO) char buffer[sizeof(FILE_RENAME_INFO) + sizeof full];
    auto *rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer);
    std::memset(buffer, 0, sizeof buffer);
    rename->ReplaceIfExists = TRUE;
    rename->FileNameLength = length * sizeof(wchar_t);
    std::memcpy(rename->FileName, full, (length + 1) * sizeof(wchar_t));
    // A file just closed by a child may stay in use a moment longer (a
    // virus scanner, or wine's server, still holding it).
    for (int tries = 0;; ++tries) {
        if (::SetFileInformationByHandle(win(h), FileRenameInfo, rename, sizeof buffer))
            return 0;
        const DWORD error = ::GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || tries == 100)
            return errno_of(error);
        ::Sleep(20);
    }
}

int remove_at(const Folder &folder, Handle h, const char *name) {
    FILE_DISPOSITION_INFO gone = {TRUE};
    if (h != no_handle &&
        ::SetFileInformationByHandle(win(h), FileDispositionInfo, &gone, sizeof gone))
        return 0;
    char path[MAX_PATH * 2];
    return ::DeleteFileA(joined(folder, name, path)) ? 0 : last_error();
}

// ---- Bytes -----------------------------------------------------------------

int read_at(Handle h, char *data, std::size_t size, std::uint64_t at, std::size_t &got) {
    got = 0;
    while (got < size) {
        OVERLAPPED where = {};
        where.Offset = static_cast<DWORD>(at + got);
        where.OffsetHigh = static_cast<DWORD>((at + got) >> 32);
        DWORD n = 0;
        const DWORD piece = static_cast<DWORD>(size - got < (1u << 30) ? size - got : 1u << 30);
        if (!::ReadFile(win(h), data + got, piece, &n, &where))
            return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : last_error();
        if (n == 0)
            break;
        got += n;
    }
    return 0;
}

int write_at(Handle h, const char *data, std::size_t size, std::uint64_t at) {
    while (size > 0) {
        OVERLAPPED where = {};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD n = 0;
        const DWORD piece = static_cast<DWORD>(size < (1u << 30) ? size : 1u << 30);
        if (!::WriteFile(win(h), data, piece, &n, &where))
            return last_error();
        if (n == 0)
            return ENOSPC;
        data += n;
        at += n;
        size -= n;
    }
    return 0;
}

int write_all(Handle h, const char *data, std::size_t size) {
    while (size > 0) {
        DWORD n = 0;
        const DWORD piece = static_cast<DWORD>(size < (1u << 30) ? size : 1u << 30);
        if (!::WriteFile(win(h), data, piece, &n, nullptr))
            return last_error();
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

int write_text(Handle h, const char *data, std::size_t size) {
    // The standard streams through the runtime's text mode, as every
    // Windows console program writes them.
    for (const int fd : {1, 2}) {
        if (h == static_cast<Handle>(::_get_osfhandle(fd))) {
            while (size > 0) {
                const unsigned piece =
                    size > INT_MAX / 2 ? INT_MAX / 2 : static_cast<unsigned>(size);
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
    }
    char wide[1 << 16];
    std::size_t used = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (used + 2 > sizeof wide) {
            if (const int error = write_all(h, wide, used))
                return error;
            used = 0;
        }
        if (data[i] == '\n')
            wide[used++] = '\r';
        wide[used++] = data[i];
    }
    return write_all(h, wide, used);
}

int seek(Handle h, std::uint64_t at) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(at);
    return ::SetFilePointerEx(win(h), to, nullptr, FILE_BEGIN) ? 0 : last_error();
}

int position_of(Handle h, std::uint64_t &at) {
    LARGE_INTEGER zero = {}, now = {};
    if (!::SetFilePointerEx(win(h), zero, &now, FILE_CURRENT))
        return last_error();
    at = static_cast<std::uint64_t>(now.QuadPart);
    return 0;
}

int set_size(Handle h, std::uint64_t size) {
    FILE_END_OF_FILE_INFO end;
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFileInformationByHandle(win(h), FileEndOfFileInfo, &end, sizeof end) ? 0
                                                                                     : last_error();
}

int sync(Handle h) {
    return ::FlushFileBuffers(win(h)) ? 0 : last_error();
}

int close_checked(Handle &h) {
    HANDLE spare = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), win(h), ::GetCurrentProcess(), &spare, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        return last_error();
    const int error = ::CloseHandle(win(h)) ? 0 : last_error();
    h = reinterpret_cast<Handle>(spare);
    return error;
}

void close(Handle h) {
    if (h != no_handle && h != 0)
        ::CloseHandle(win(h));
}

// ---- Locks -----------------------------------------------------------------

int try_lock(Handle h) {
    // One byte far beyond the end, where nobody reads or writes: Windows'
    // locks also bar reading and writing what they cover.
    OVERLAPPED at = {};
    at.OffsetHigh = 0x7FFFFFFF;
    if (::LockFileEx(win(h), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return 0;
    const DWORD error = ::GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? lock_held : errno_of(error);
}

void pause_ms(int milliseconds) {
    ::Sleep(static_cast<DWORD>(milliseconds));
}

// ---- Metadata --------------------------------------------------------------

int metadata_of(Handle h, Metadata &m) {
    FileInfo info;
    if (const int error = info_of(h, info))
        return error;
    m = Metadata{info.mode, 0, 0, {}};
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (::GetSecurityInfo(win(h), SE_FILE_OBJECT,
                          OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                              DACL_SECURITY_INFORMATION,
                          nullptr, nullptr, nullptr, nullptr, &sd) == ERROR_SUCCESS) {
        m.attributes.emplace_back(
            "security descriptor",
            std::string(static_cast<const char *>(sd), ::GetSecurityDescriptorLength(sd)));
        ::LocalFree(sd);
    }
    return 0;
}

int give_owner(Handle, const Metadata &) {
    return 0; // the owner is the security descriptor's, given with it
}

int give_attributes(Handle to, const Metadata &m) {
    for (const auto &[name, bytes] : m.attributes) {
        auto sd = reinterpret_cast<PSECURITY_DESCRIPTOR>(const_cast<char *>(bytes.data()));
        PSID owner = nullptr, group = nullptr;
        PACL dacl = nullptr;
        BOOL present = FALSE, defaulted = FALSE;
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        if (!::GetSecurityDescriptorOwner(sd, &owner, &defaulted) ||
            !::GetSecurityDescriptorGroup(sd, &group, &defaulted) ||
            !::GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted) ||
            !::GetSecurityDescriptorControl(sd, &control, &revision))
            return cannot_carry;
        // Inherited entries come from the folder, as the replaced file's did.
        const SECURITY_INFORMATION what =
            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
            ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                           : UNPROTECTED_DACL_SECURITY_INFORMATION);
        if (::SetSecurityInfo(win(to), SE_FILE_OBJECT, what, owner, group, present ? dacl : nullptr,
                              nullptr) != ERROR_SUCCESS)
            return cannot_carry;
    }
    return 0;
}

int give_mode(Handle to, std::uint32_t mode) {
    FILE_BASIC_INFO basic;
    if (!::GetFileInformationByHandleEx(win(to), FileBasicInfo, &basic, sizeof basic))
        return last_error();
    basic.FileAttributes = (basic.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) |
                           ((mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : 0);
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(win(to), FileBasicInfo, &basic, sizeof basic)
               ? 0
               : last_error();
}

std::uint32_t new_file_mode() {
    return 0666;
}

// ---- Space, memory, randomness ---------------------------------------------

std::uint64_t free_space(Handle h, std::uint64_t &device) {
    char path[MAX_PATH * 2];
    const DWORD n = ::GetFinalPathNameByHandleA(win(h), path, sizeof path, 0);
    ULARGE_INTEGER available;
    BY_HANDLE_FILE_INFORMATION about;
    if (n == 0 || n >= sizeof path || !::GetFileInformationByHandle(win(h), &about))
        return UINT64_MAX;
    // The folder of a file: the part before its last separator.
    if (!(about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        if (char *slash = std::strrchr(path, '\\'))
            slash[1] = '\0';
    if (!::GetDiskFreeSpaceExA(path, &available, nullptr, nullptr))
        return UINT64_MAX;
    device = about.dwVolumeSerialNumber;
    return available.QuadPart;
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

bool read_system_file(const std::string &path, std::string &text) {
    Folder none;
    Handle h = no_handle;
    if (open_at(none, path.c_str(), read | follow, h) != 0)
        return false;
    text.assign(64 * 1024, '\0');
    std::size_t got = 0;
    const bool ok = read_at(h, text.data(), text.size(), 0, got) == 0;
    close(h);
    text.resize(got);
    return ok && got > 0;
}

void hint_huge_pages(void *, std::size_t) {
    // Large pages need a privilege that ordinary users lack: no hint.
}

void random_bytes(unsigned char *data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        unsigned int value = 0;
        ::rand_s(&value);
        data[i] = static_cast<unsigned char>(value);
    }
}

// ---- Standard input, errors, the process ------------------------------------

int read_input(char *data, std::size_t size, std::size_t &got) {
    // Text mode, as the runtime's own standard input: CR LF arrives as a
    // line end, and Ctrl+Z ends the input.
    const unsigned piece = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    const int n = ::_read(0, data, piece);
    got = n < 0 ? 0 : static_cast<std::size_t>(n);
    return n < 0 ? errno : 0;
}

std::string error_text(int error) {
    if (error == not_a_regular_file)
        return "it is not a regular file (a device or a pipe)";
    if (error == folder_not_writable)
        return "the folder is not writable";
    return std::strerror(error);
}

void prepare_process() {
    for (int fd = 0; fd <= 2; ++fd) {
        // -1: the descriptor is not open; -2: it has no handle (a process
        // without a console). Read-only, so that output meant for it fails
        // with an error instead of vanishing, and no file takes its number.
        const std::intptr_t handle = ::_get_osfhandle(fd);
        if (handle == -1 || handle == -2) {
            const int taken = ::_open("NUL", _O_RDONLY);
            if (taken >= 0 && taken != fd) {
                ::_dup2(taken, fd);
                ::_close(taken);
            }
        }
    }
    ::_setmode(1, _O_TEXT);
    ::_setmode(2, _O_TEXT);
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                      &main_thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
    // Windows has no signals for a reader gone away or a file too large:
    // such a write simply fails, and is reported. The extended
    // intermediates need the x87 unit at its full 64-bit significand,
    // which MinGW-w64's startup code leaves it at (the unit tests check).
}

void on_interruption(void (*tidy)()) {
    for (LONG i = 0; i < tidy_count; ++i)
        if (tidy_ups[i] == tidy)
            return;
    if (tidy_count < 4) {
        tidy_ups[tidy_count] = tidy;
        tidy_count = tidy_count + 1;
    }
}

} // namespace tabfunc::platform
