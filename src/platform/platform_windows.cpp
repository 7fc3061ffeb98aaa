// The primitives for Windows (built with MinGW-w64). A file is reached once
// through its folder's path, then only by its handle: its identity, lock,
// security descriptor and renaming.

#define _CRT_RAND_S
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <iterator>
#include <windows.h>

namespace tabfunc::platform {

namespace {

HANDLE win(Handle h) {
    return reinterpret_cast<HANDLE>(h);
}

int failed(DWORD error = ::GetLastError()) {
    static const std::pair<DWORD, int> table[] = {
        {ERROR_FILE_NOT_FOUND, ENOENT},    {ERROR_PATH_NOT_FOUND, ENOENT},
        {ERROR_ACCESS_DENIED, EACCES},     {ERROR_PRIVILEGE_NOT_HELD, EACCES},
        {ERROR_FILE_EXISTS, EEXIST},       {ERROR_ALREADY_EXISTS, EEXIST},
        {ERROR_DISK_FULL, ENOSPC},         {ERROR_HANDLE_DISK_FULL, ENOSPC},
        {ERROR_SHARING_VIOLATION, EBUSY},  {ERROR_LOCK_VIOLATION, EBUSY},
        {ERROR_NOT_ENOUGH_MEMORY, ENOMEM}, {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
        {ERROR_NOT_SUPPORTED, ENOTSUP},    {ERROR_INVALID_FUNCTION, ENOTSUP},
        {ERROR_INVALID_HANDLE, EBADF}};
    const auto row = std::find_if(std::begin(table), std::end(table),
                                  [error](const auto &r) { return r.first == error; });
    return row != std::end(table) ? row->second : EIO;
}

int done(BOOL ok) {
    return ok ? 0 : failed();
}

// The folder's path and the name, in the caller's buffer: nothing
// allocated, since the console handler may run while the program's
// thread, stopped, holds the heap.
const char *joined(const Folder &folder, const char *name, char (&path)[MAX_PATH * 2]) {
    const std::size_t f = folder.path.size(), n = std::strlen(name);
    if (f + n >= sizeof path)
        return name;
    std::memcpy(path, folder.path.data(), f);
    std::memcpy(path + f, name, n + 1);
    return path;
}

bool owned_by_me(HANDLE h) {
    static char user[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
    static const PSID me = [] {
        HANDLE token = nullptr;
        DWORD size = 0;
        const bool known = ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) &&
                           ::GetTokenInformation(token, TokenUser, user, sizeof user, &size);
        if (token != nullptr)
            ::CloseHandle(token);
        return known ? reinterpret_cast<TOKEN_USER *>(user)->User.Sid : PSID{};
    }();
    char sd[SECURITY_MAX_SID_SIZE + 64];
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    DWORD needed = 0;
    return me != nullptr &&
           ::GetKernelObjectSecurity(h, OWNER_SECURITY_INFORMATION, sd, sizeof sd, &needed) &&
           ::GetSecurityDescriptorOwner(sd, &owner, &defaulted) && ::EqualSid(owner, me);
}

void (*tidy_up)() = nullptr;
HANDLE main_thread = nullptr;
std::atomic<bool> stopping{false};
std::atomic<int> holding{0};

BOOL WINAPI on_console_event(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    // On a thread of its own: the program's is stopped first, so that it
    // writes nothing after the tidy-up; never inside a held step, which it
    // lets end (a step that would begin after this waits for the end).
    stopping.store(true);
    while (holding.load() > 0)
        ::Sleep(1);
    if (main_thread != nullptr)
        ::SuspendThread(main_thread);
    if (tidy_up != nullptr)
        tidy_up();
    return FALSE; // and the default handler ends the process
}

// Reads or writes all of [data, data + size) at `at`, or at the file's
// position when `at` is null.
template <class Call>
int in_pieces(Call call, char *data, std::size_t size, const std::uint64_t *at, std::size_t *got) {
    for (std::size_t did = 0; did < size;) {
        OVERLAPPED where = {};
        if (at != nullptr)
            where.Offset = static_cast<DWORD>(*at + did),
            where.OffsetHigh = static_cast<DWORD>((*at + did) >> 32);
        DWORD n = 0;
        const DWORD piece = static_cast<DWORD>(size - did < (1u << 30) ? size - did : 1u << 30);
        if (!call(data + did, piece, &n, at != nullptr ? &where : nullptr))
            return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : failed();
        did += n;
        if (got != nullptr)
            *got = did;
        if (n == 0)
            return got != nullptr ? 0 : ENOSPC;
    }
    return 0;
}

int write_bytes(Handle h, const char *data, std::size_t size, const std::uint64_t *at) {
    const int error = in_pieces(
        [h](char *d, DWORD n, DWORD *w, OVERLAPPED *o) { return ::WriteFile(win(h), d, n, w, o); },
        const_cast<char *>(data), size, at, nullptr);
    return error == EACCES ? EBADF : error; // a handle not open for writing
}

} // namespace

Handle standard(int stream) {
    return static_cast<Handle>(::_get_osfhandle(stream));
}

int open_folder(const std::string &path, Folder &folder) {
    const HANDLE h = ::CreateFileA(path.empty() ? "." : path.c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return failed();
    folder.handle = reinterpret_cast<Handle>(h);
    folder.path = path.empty() || path.back() == '/' || path.back() == '\\' ? path : path + "\\";
    return 0;
}

int open_at(const Folder &folder, const char *name, unsigned how, Handle &h) {
    char path[MAX_PATH * 2];
    DWORD access =
        ((how & read) != 0 ? GENERIC_READ : 0) | ((how & write) != 0 ? GENERIC_WRITE : 0);
    if ((how & exclusive) !=
        0) // and then given its place, its security, or removed, by this handle
        access |= GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC | WRITE_OWNER;
    const DWORD disposition = (how & exclusive) != 0 ? CREATE_NEW
                              : (how & create) != 0  ? OPEN_ALWAYS
                                                     : OPEN_EXISTING;
    const DWORD flags =
        (how & follow) != 0 && (how & exclusive) == 0 ? 0 : FILE_FLAG_OPEN_REPARSE_POINT;
    const HANDLE file = ::CreateFileA(joined(folder, name, path), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failed();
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
    if (h == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : failed();
    const bool disk = ::GetFileType(h) == FILE_TYPE_DISK;
    const int error = disk ? info_of(reinterpret_cast<Handle>(h), info) : 0;
    if (!disk)
        info.kind = Kind::other;
    ::CloseHandle(h);
    return error;
}

int info_of(Handle h, FileInfo &info) {
    BY_HANDLE_FILE_INFORMATION about;
    if (!::GetFileInformationByHandle(win(h), &about))
        return failed();
    const DWORD a = about.dwFileAttributes;
    info.kind = (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? Kind::link
                : (a & FILE_ATTRIBUTE_DIRECTORY) != 0   ? Kind::folder
                                                        : Kind::regular;
    info.size = std::uint64_t{about.nFileSizeHigh} << 32 | about.nFileSizeLow;
    info.device = about.dwVolumeSerialNumber;
    info.inode = std::uint64_t{about.nFileIndexHigh} << 32 | about.nFileIndexLow;
    info.links = about.nNumberOfLinks;
    info.mode = (a & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    info.mine = owned_by_me(win(h));
    info.others_may_write = false;
    return 0;
}

int names_in(const Folder &folder, std::vector<std::string> &names) {
    char path[MAX_PATH * 2];
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA(joined(folder, "*", path), &found);
    if (search == INVALID_HANDLE_VALUE)
        return failed();
    do
        names.emplace_back(found.cFileName);
    while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return 0;
}

int move_over(const Folder &folder, Handle h, const char *, const char *to) {
    // By the handle, to the full name of `to`.
    char path[MAX_PATH * 2];
    wchar_t wide[MAX_PATH * 2];
    alignas(FILE_RENAME_INFO) char buffer[sizeof(FILE_RENAME_INFO) + sizeof wide];
    auto *rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer);
    std::memset(buffer, 0, sizeof buffer);
    rename->ReplaceIfExists = TRUE;
    if (::MultiByteToWideChar(CP_ACP, 0, joined(folder, to, path), -1, wide, MAX_PATH * 2) == 0)
        return failed();
    const DWORD length = ::GetFullPathNameW(wide, MAX_PATH * 2, rename->FileName, nullptr);
    if (length == 0 || length >= MAX_PATH * 2)
        return ENAMETOOLONG;
    rename->FileNameLength = length * sizeof(wchar_t);
    // A file just closed by a child may stay in use a moment longer (a
    // virus scanner, or wine's server, still holding it).
    for (int tries = 0;; ++tries) {
        // A rename by handle has no write-through flag, as MoveFileEx has:
        // flushing the renamed file commits its new name with its metadata.
        // Its data is flushed already, and the name is the table's now, so
        // a failure here is no failure of the rename, which must not be
        // undone (that would remove the new table).
        if (::SetFileInformationByHandle(win(h), FileRenameInfo, rename, sizeof buffer)) {
            ::FlushFileBuffers(win(h));
            return 0;
        }
        const DWORD error = ::GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || tries == 100)
            return failed(error);
        ::Sleep(20);
    }
}

int remove_at(const Folder &folder, Handle h, const char *name) {
    FILE_DISPOSITION_INFO gone = {TRUE};
    if (h != no_handle &&
        ::SetFileInformationByHandle(win(h), FileDispositionInfo, &gone, sizeof gone))
        return 0;
    char path[MAX_PATH * 2];
    return done(::DeleteFileA(joined(folder, name, path)));
}

int read_at(Handle h, char *data, std::size_t size, std::uint64_t at, std::size_t &got) {
    got = 0;
    return in_pieces(
        [h](char *d, DWORD n, DWORD *r, OVERLAPPED *o) { return ::ReadFile(win(h), d, n, r, o); },
        data, size, &at, &got);
}

int write_at(Handle h, const char *data, std::size_t size, std::uint64_t at) {
    return write_bytes(h, data, size, &at);
}

int write_all(Handle h, const char *data, std::size_t size) {
    return write_bytes(h, data, size, nullptr);
}

int seek(Handle h, std::uint64_t at) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(at);
    return done(::SetFilePointerEx(win(h), to, nullptr, FILE_BEGIN));
}

int position_of(Handle h, std::uint64_t &at) {
    LARGE_INTEGER zero = {}, now = {};
    const int error = done(::SetFilePointerEx(win(h), zero, &now, FILE_CURRENT));
    at = static_cast<std::uint64_t>(now.QuadPart);
    return error;
}

int set_size(Handle h, std::uint64_t size) {
    FILE_END_OF_FILE_INFO end;
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return done(::SetFileInformationByHandle(win(h), FileEndOfFileInfo, &end, sizeof end));
}

int sync(Handle h) {
    // A folder has nothing to flush here: NTFS journals its names, and
    // FlushFileBuffers refuses a folder's handle.
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileInformationByHandle(win(h), &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return 0;
    return done(::FlushFileBuffers(win(h)));
}

void start_writeback(Handle) {}

int close_checked(Handle &h) {
    HANDLE spare = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), win(h), ::GetCurrentProcess(), &spare, 0, FALSE,
                           DUPLICATE_SAME_ACCESS))
        return failed();
    const int error = done(::CloseHandle(win(h)));
    h = reinterpret_cast<Handle>(spare);
    return error;
}

void close(Handle h) {
    if (h != no_handle && h != 0)
        ::CloseHandle(win(h));
}

int try_lock(Handle h) {
    // One byte far beyond the end: Windows' locks bar reading and writing
    // what they cover, and a reader must never wait.
    OVERLAPPED at = {};
    at.OffsetHigh = 0x7FFFFFFF;
    if (::LockFileEx(win(h), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return 0;
    const DWORD error = ::GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? lock_held : failed(error);
}

constexpr SECURITY_INFORMATION security =
    OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

int metadata_of(Handle h, Metadata &m) {
    FileInfo info;
    if (const int error = info_of(h, info))
        return error;
    m = Metadata{info.mode, 0, 0, {}};
    std::string sd(256, '\0');
    DWORD needed = 0;
    while (!::GetKernelObjectSecurity(win(h), security, sd.data(), DWORD(sd.size()), &needed))
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return 0; // none to be had: a new file then gets the folder's
        else
            sd.resize(needed);
    m.attributes.emplace_back("security descriptor", sd);
    return 0;
}

int give_attributes(Handle to, const Metadata &m) {
    // The owner, group and ACL as they were, inherited entries included:
    // the folder is the same.
    for (const auto &[name, sd] : m.attributes)
        if (!::SetKernelObjectSecurity(win(to), security, const_cast<char *>(sd.data())))
            return cannot_carry;
    return 0;
}

int give_mode(Handle to, std::uint32_t mode) {
    FILE_BASIC_INFO basic;
    if (!::GetFileInformationByHandleEx(win(to), FileBasicInfo, &basic, sizeof basic))
        return failed();
    basic.FileAttributes = (basic.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) |
                           ((mode & 0222) != 0 ? 0 : FILE_ATTRIBUTE_READONLY);
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return done(::SetFileInformationByHandle(win(to), FileBasicInfo, &basic, sizeof basic));
}

std::uint32_t new_file_mode() {
    return 0666;
}

std::uint64_t free_space(Handle h, std::uint64_t &device) {
    char path[MAX_PATH * 2];
    ULARGE_INTEGER available;
    BY_HANDLE_FILE_INFORMATION about;
    const DWORD n = ::GetFinalPathNameByHandleA(win(h), path, sizeof path, 0);
    if (n == 0 || n >= sizeof path || !::GetFileInformationByHandle(win(h), &about))
        return UINT64_MAX;
    if (!(about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) // a file: its folder's
        if (char *slash = std::strrchr(path, '\\'))
            slash[1] = '\0';
    if (!::GetDiskFreeSpaceExA(path, &available, nullptr, nullptr))
        return UINT64_MAX;
    device = about.dwVolumeSerialNumber;
    return available.QuadPart;
}

std::uint64_t memory_available() {
    // What can still be committed (memory and page file), and the address
    // space left to the process, which is what limits a 32-bit build.
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status))
        return UINT64_MAX;
    return status.ullAvailPageFile < status.ullAvailVirtual ? status.ullAvailPageFile
                                                            : status.ullAvailVirtual;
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

int read_input(char *data, std::size_t size, std::size_t &got) {
    // Text mode, as the runtime's own: CR LF is a line end, Ctrl+Z the end.
    const int n = ::_read(0, data, size > INT_MAX ? INT_MAX : static_cast<unsigned>(size));
    got = n < 0 ? 0 : static_cast<std::size_t>(n);
    return n < 0 ? errno : 0;
}

std::string error_text(int error) {
    return std::strerror(error);
}

void prepare_process(void (*tidy)()) {
    for (int stream = 0; stream <= 2; ++stream) {
        // Not open, or without a handle (no console): read-only NUL, so that
        // output meant for it fails instead of vanishing.
        const std::intptr_t handle = ::_get_osfhandle(stream);
        if (handle == -1 || handle == -2) {
            const int taken = ::_open("NUL", _O_RDONLY);
            if (taken >= 0 && taken != stream)
                ::_dup2(taken, stream), ::_close(taken);
        }
    }
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                      &main_thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
    tidy_up = tidy;
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
    // No signals for a reader gone away or a file too large: such a write
    // fails, and is reported. The extended intermediates need the x87 unit
    // at its full 64-bit significand, where MinGW-w64's startup leaves it.
}

void block_signals_in_this_thread() {
    // The console's events come on a thread of the system's own.
}

void hold_interruptions() {
    holding.fetch_add(1);
    if (stopping.load()) {
        // The handler is on its way: it suspends this thread outside the step.
        holding.fetch_sub(1);
        for (;;)
            ::Sleep(INFINITE);
    }
}

void release_interruptions() {
    holding.fetch_sub(1);
}

} // namespace tabfunc::platform
