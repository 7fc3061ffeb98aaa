// Everything both programs ask of the operating system, as narrow
// primitives on descriptors (POSIX) and handles (Windows). One source
// implements them for POSIX systems and one for Windows; the build picks
// one, and the web page uses the POSIX one on emscripten's file system.
// What a step of a file's journal means (a temporary file, a kept copy,
// an append taken back) is files/'s, written once above these.
//
// Every call that names a file names it inside a folder opened once
// (openat and its kin; on Windows the folder's path before the name, with
// the file then reached through its handle alone). A name is looked at,
// or opened, once: what is checked afterwards is checked on the handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tabfunc::platform {

// A descriptor, or a Windows HANDLE.
using Handle = std::intptr_t;
inline constexpr Handle no_handle = -1;

Handle standard_input();
Handle standard_output();
Handle standard_error();

// Errors: errno values, and these of the program's own.
inline constexpr int not_a_regular_file = -1;  // a FIFO, a device or a socket
inline constexpr int folder_not_writable = -2; // no new file can be made there
inline constexpr int lock_held = -3;           // another process holds the lock
inline constexpr int lock_timed_out = -4;      // held past TABFUNC_LOCK_TIMEOUT
inline constexpr int cannot_carry = -5;        // a new file cannot carry this metadata

// What a name or a handle is.
enum class Kind : unsigned char { absent, regular, folder, link, other };
struct FileInfo {
    Kind kind = Kind::absent;
    std::uint64_t size = 0;
    std::uint64_t device = 0, inode = 0; // together, the file's identity
    std::uint64_t links = 0;
    std::uint32_t mode = 0;        // permission bits with the set-ID bits
    bool mine = false;             // owned by the user this process runs as
    bool others_may_write = false; // its group or others may write it
};

// A folder, open for the files in it; `path` ends with a separator, or is
// empty for the working folder.
struct Folder {
    Handle handle = no_handle;
    std::string path;
};
int open_folder(const std::string &path, Folder &folder);

// How open_at opens: for reading, writing or both; following a symbolic
// link as the kernel does for a shell's > (its protections apply), or not
// at all; created when absent with the mode a shell's > gives, or only as
// a new private file (0600) where nothing has the name. Never blocking,
// never taking a terminal; not a regular file: not_a_regular_file.
enum Open : unsigned { read = 1, write = 2, follow = 4, create = 8, exclusive = 16 };
int open_at(const Folder &folder, const char *name, unsigned how, Handle &h);
// The name itself, a link not followed; an absent name is Kind::absent.
int look_at(const Folder &folder, const char *name, FileInfo &info);
int info_of(Handle h, FileInfo &info);
int names_in(const Folder &folder, std::vector<std::string> &names);

// A new private file in `folder` without a name (Linux's O_TMPFILE), given
// one later, never over another; ENOTSUP where the system has none.
int make_unnamed(const Folder &folder, Handle &h);
int give_name(Handle h, const Folder &folder, const char *name);
// Renames `from` (open as `h`) over `to`, and removes `name` (`h`, which
// may be no_handle on POSIX). remove_at is async-signal-safe on POSIX.
int move_over(const Folder &folder, Handle h, const char *from, const char *to);
int remove_at(const Folder &folder, Handle h, const char *name);

// Reads and writes at an offset, as bytes (write_at is async-signal-safe
// on POSIX); write_all at the file's position, and write_text the same
// with each line end written as the platform's (CR LF on Windows).
int read_at(Handle h, char *data, std::size_t size, std::uint64_t at, std::size_t &got);
int write_at(Handle h, const char *data, std::size_t size, std::uint64_t at);
int write_all(Handle h, const char *data, std::size_t size);
int write_text(Handle h, const char *data, std::size_t size);
int seek(Handle h, std::uint64_t at);
int position_of(Handle h, std::uint64_t &at);
int set_size(Handle h, std::uint64_t size);
int sync(Handle h);
// Closes `h` and reports an error the system finds only at the close
// (some file systems do), keeping the file open through a duplicate that
// takes h's place, so that what was written can still be undone.
int close_checked(Handle &h);
void close(Handle h);

// An exclusive lock on the whole file, which goes with the handle's last
// duplicate: 0, lock_held, or why it cannot be locked.
int try_lock(Handle h);
void pause_ms(int milliseconds);

// What a file carries beyond its bytes. POSIX: owner, group, permission
// bits with the set-ID bits, and every extended attribute the user can
// read (ACLs among them). Windows: attributes, and the security
// descriptor (owner, group, ACL) as its bytes.
struct Metadata {
    std::uint32_t mode = 0, owner = 0, group = 0;
    std::vector<std::pair<std::string, std::string>> attributes;
};
int metadata_of(Handle h, Metadata &m);
// What a new file gets before it takes its place: owner and group, then
// the attributes (none it should not have), each cannot_carry where the
// user may not give them; then the mode (the system may drop a set-ID bit
// the user may not set: info_of tells).
int give_owner(Handle to, const Metadata &m);
int give_attributes(Handle to, const Metadata &m);
int give_mode(Handle to, std::uint32_t mode);
// The mode a shell's > gives a new file here.
std::uint32_t new_file_mode();

// The space this user may fill on the file system of the file or folder
// `h`, in bytes (UINT64_MAX when it cannot be told); `device` tells file
// systems apart.
std::uint64_t free_space(Handle h, std::uint64_t &device);
// Memory this process can still get: see system_figures.h for the pieces.
std::uint64_t memory_available();
// A small file of the system's (/proc/meminfo, a control group's), read
// whole up to 64 KiB: only a regular file, never a FIFO or a device that
// could block or run on. False when it cannot be.
bool read_system_file(const std::string &path, std::string &text);
// Asks for the memory of a large table to come in huge pages; only a hint.
void hint_huge_pages(void *data, std::size_t bytes);
void random_bytes(unsigned char *data, std::size_t size);

// Reads at most `size` bytes of standard input, as text; `got` 0 at its
// end. Input in non-blocking mode is waited for. 0, or the error of a read
// that failed (standard input a directory, a device error).
int read_input(char *data, std::size_t size, std::size_t &got);

// The system's words for an error, or the program's own for its codes.
std::string error_text(int error);

// Prepares the process for a run: the three standard streams open, so that
// no file opened later takes one's number; a reader gone away or a file
// size limit a failed write, reported, instead of the end of the run; and
// SIGINT, SIGTERM and SIGHUP (Windows: Ctrl+C, Ctrl+Break, a closed
// console) calling the tidy-ups below before they end the program as they
// would have. A signal the program was started ignoring stays ignored.
void prepare_process();
// Adds an async-signal-safe tidy-up; the last added runs first.
void on_interruption(void (*tidy)());

} // namespace tabfunc::platform
