// Everything both programs ask of the operating system, as narrow
// primitives on descriptors (POSIX) and handles (Windows): one source for
// POSIX systems (the web page's on emscripten among them), one for
// Windows. What a step of a file's journal means is files/'s, written once
// above these.
//
// A file is named inside a folder opened once (openat and its kin; on
// Windows the folder's path before the name), looked at or opened once,
// and judged afterwards by its handle alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabfunc::platform {

// A descriptor, or a Windows HANDLE; 0, 1 or 2 for the standard streams.
using Handle = std::intptr_t;
inline constexpr Handle no_handle = -1;
Handle standard(int stream);
inline Handle standard_output() {
    return standard(1);
}
inline Handle standard_error() {
    return standard(2);
}

// Errors are errno values, or these of the program's own.
inline constexpr int not_a_regular_file = -1;  // a FIFO, a device or a socket
inline constexpr int folder_not_writable = -2; // no new file can be made there
inline constexpr int lock_held = -3;           // another process holds the lock
inline constexpr int lock_timed_out = -4;      // held past TABFUNC_LOCK_TIMEOUT
inline constexpr int cannot_carry = -5;        // a new file cannot carry this metadata

enum class Kind : unsigned char { absent, regular, folder, link, other };
struct FileInfo {
    Kind kind = Kind::absent;
    std::uint64_t size = 0, device = 0, inode = 0; // device and inode: its identity
    std::uint64_t links = 0;
    std::uint32_t mode = 0;        // permission bits with the set-ID bits
    bool mine = false;             // owned by the user this process runs as
    bool others_may_write = false; // its group or others may write it
};

// A folder open for the files in it; `path` ends with a separator, or is
// empty for the working folder.
struct Folder {
    Handle handle = no_handle;
    std::string path;
};
int open_folder(const std::string &path, Folder &folder);

// open_at opens for reading, writing or both; following a symbolic link as
// the kernel does for a shell's > (its protections apply), or not at all;
// created when absent with the mode a shell's > gives, or as a new private
// file (0600) only where nothing has the name. Never blocking, never
// taking a terminal; a FIFO, device or socket is not_a_regular_file.
enum Open : unsigned { read = 1, write = 2, follow = 4, create = 8, exclusive = 16 };
int open_at(const Folder &folder, const char *name, unsigned how, Handle &h);
// The name itself, a link not followed; an absent name is Kind::absent.
int look_at(const Folder &folder, const char *name, FileInfo &info);
int info_of(Handle h, FileInfo &info);
int names_in(const Folder &folder, std::vector<std::string> &names);

// Renames `from` (open as `h`) over `to`; removes `name` (by `h` where it
// can). remove_at is async-signal-safe on POSIX.
int move_over(const Folder &folder, Handle h, const char *from, const char *to);
int remove_at(const Folder &folder, Handle h, const char *name);

// Bytes at an offset (write_at async-signal-safe on POSIX), or at the
// file's position; write_text writes each line end as the platform's (CR
// LF on Windows).
int read_at(Handle h, char *data, std::size_t size, std::uint64_t at, std::size_t &got);
int write_at(Handle h, const char *data, std::size_t size, std::uint64_t at);
int write_all(Handle h, const char *data, std::size_t size);
int write_text(Handle h, const char *data, std::size_t size);
// The text line end; the characters that part a path's folders, and the
// one this system writes; what a file that is not regular can be here.
#ifdef _WIN32
inline constexpr std::string_view text_line_end = "\r\n";
inline constexpr const char *folder_separators = "/\\";
inline constexpr char folder_separator = '\\';
inline constexpr const char *not_regular_kinds = "a device or a pipe";
#else
inline constexpr std::string_view text_line_end = "\n";
inline constexpr const char *folder_separators = "/";
inline constexpr char folder_separator = '/';
inline constexpr const char *not_regular_kinds = "a FIFO, a device or a socket";
#endif
int seek(Handle h, std::uint64_t at);
int position_of(Handle h, std::uint64_t &at);
int set_size(Handle h, std::uint64_t size);
int sync(Handle h);
// Starts writing the file's data to the disk without waiting, so that a
// sync later has little left to wait for (Linux's sync_file_range; a
// hint, and nothing elsewhere).
void start_writeback(Handle h);
// Closes `h`, reporting an error found only at the close (some file
// systems report a failed write there), while a duplicate takes h's place,
// so that what was written can still be undone.
int close_checked(Handle &h);
void close(Handle h);

// An exclusive lock on the whole file, going with the handle's last
// duplicate: 0, lock_held, or why it cannot be locked.
int try_lock(Handle h);

// What a file carries beyond its bytes. POSIX: owner, group, mode, and
// every extended attribute the user can read (ACLs among them). Windows:
// the read-only attribute, and the security descriptor (owner, group,
// ACL) as bytes.
struct Metadata {
    std::uint32_t mode = 0, owner = 0, group = 0;
    std::vector<std::pair<std::string, std::string>> attributes;
};
int metadata_of(Handle h, Metadata &m);
// A new file's owner and group, and its attributes (none the original
// lacks): cannot_carry where the user may not give them. Then, once it is
// written, its mode, which the system may take a set-ID bit from.
int give_attributes(Handle to, const Metadata &m);
int give_mode(Handle to, std::uint32_t mode);
std::uint32_t new_file_mode(); // what a shell's > gives a new file

// The space this user may fill where `h` is (UINT64_MAX when it cannot be
// told); `device` tells file systems apart.
std::uint64_t free_space(Handle h, std::uint64_t &device);
// Memory this process can still get (the pieces: system_figures.h).
std::uint64_t memory_available();
// A small regular file of the system's, read whole up to 64 KiB; never a
// FIFO or a device that could block or run on.
bool read_system_file(const std::string &path, std::string &text);
void hint_huge_pages(void *data, std::size_t bytes); // a hint only
void random_bytes(unsigned char *data, std::size_t size);

// Reads standard input as text; `got` 0 at its end. Non-blocking input is
// waited for. 0, or the error of a read that failed.
int read_input(char *data, std::size_t size, std::size_t &got);
std::string error_text(int error); // the system's words for an errno value

// The three standard streams open, so that no file takes one's number; a
// reader gone away or a file size limit a failed write rather than the
// end; and SIGINT, SIGTERM and SIGHUP (Windows: Ctrl+C, Ctrl+Break, a
// closed console) calling `tidy` (async-signal-safe) before they end the
// program as they would have. A signal started ignored stays ignored.
void prepare_process(void (*tidy)());
// A thread that works beside the program's own takes none of its signals.
void block_signals_in_this_thread();
// The interruptions prepare_process handles held off this thread from
// hold_interruptions until release_interruptions (not nested): the step
// between making a file and arming its way back is never cut.
void hold_interruptions();
void release_interruptions();

} // namespace tabfunc::platform
