// Everything the dialogue asks of the operating system, in one place. One
// source implements it for POSIX systems and one for Windows; the build
// picks one. The rest of the program talks to the system only through
// these functions; tabfunc-plot's own needs (files read whole, a program
// run) are in plot/plot_platform.h.
//
// Files and the standard streams are written as text: on Windows every
// line end becomes CR LF on its way out, elsewhere the bytes go unchanged.
// Where Windows does less than POSIX systems, the comment says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tabfunc::platform {

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// Errors of the program's own beside the errno values: a name that is a
// FIFO, a device or a socket, which the program neither writes into as if
// it were a file nor replaces; a folder in which no file can be made.
inline constexpr int not_a_regular_file = -1;
inline constexpr int folder_not_writable = -2;

// A file that one run at a time appends its lines to (Interpol.txt), and
// that a run which cannot finish leaves as it found it.
struct Appending {
    int fd = -1;             // open for appending as text, and locked
    std::uint64_t start = 0; // its size before this run's lines
};

// Opens `name` for appending as text, created when absent and never
// truncated, and takes an exclusive lock on it, so that two runs' lines
// never mix: while another run holds it, this one waits, and `waited` is
// called once after a second of waiting. A last line without its line end
// (what a run killed while writing, or a lost power, may leave) is removed
// first, so that no cut value is ever completed into one that reads as
// whole; in a file this run may write but not read (mode 200, as a shell
// appends to it), nothing can be looked at and nothing is removed.
// Refuses, without waiting, a name that is not a regular file (a
// directory: EISDIR; a FIFO, device or socket: not_a_regular_file).
// Returns 0, or the error with nothing changed; the descriptor is never
// one of the standard streams'. A program ended by SIGINT, SIGTERM or
// SIGHUP meanwhile (on Windows: Ctrl+C, Ctrl+Break, a closed console)
// leaves the file at its size before this run.
int begin_appending(const char *name, Appending &a, void (*waited)());

// Closes the file, keeping what was appended, and releases it: 0, or the
// error the system reports only now (some file systems do).
int finish_appending(Appending &a);

// Cuts the file back to its size before this run, closes and releases it.
void abandon_appending(Appending &a);

// The hidden name beside `target`, in its folder, of a file that takes its
// place or keeps its earlier contents: ".<name>.<pid>.<count><kind>", with
// `kind` ".tmp" or ".bak", and without ".<count>" for a count below 0. Only
// the name is made; Windows' backslashes are folder separators too.
inline std::string name_beside(const std::string &target, unsigned long pid, int count = -1,
                               const char *kind = ".tmp") {
    const std::size_t slash = target.find_last_of("/\\");
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string name = target.substr(0, base);
    name += '.';
    name.append(target, base);
    name += '.';
    name += std::to_string(pid);
    if (count >= 0) {
        name += '.';
        name += std::to_string(count);
    }
    name += kind;
    return name;
}

// A file being replaced whole, so that whatever stops the program leaves
// either the earlier file whole or the new one.
//
// The new text goes to a temporary file beside its target, which carries
// what the target carried (its permission bits, its owner and group where
// this run may set them, its ACL and extended attributes) and is moved
// over it once complete. Where a new file cannot carry them (the target
// belongs to another user, or has other hard links), the target is
// rewritten in place, keeping its inode, owner and links, after its
// contents have been copied to a file beside it, the kept copy, which puts
// them back if the rewriting fails, is interrupted or, once this run is
// gone, was never finished. On Windows the temporary file carries only the
// read-only attribute, and a target is never rewritten in place.
struct Replacement {
    int fd = -1;           // where the new text goes, open for writing as text
    std::string temporary; // the temporary file, or the kept copy
    std::string target;    // the file replaced
    bool in_place = false;
    int kept = -1; // in place: the kept copy, open
};

// Starts replacing `name`. The target is the file where `name` points:
// the name itself, or, where it is a symbolic link, the file the link
// leads to (the link stays). The temporary file or the kept copy is
// created exclusively in the target's folder and locked while this run
// writes. Files that runs now gone left there for the same target are
// dealt with first, whatever process, container or machine left them,
// since none holds its lock any more: a temporary file is removed, a kept
// copy put back. A program ended by SIGINT, SIGTERM or SIGHUP removes the
// temporary file, or puts the earlier contents back, on its way out.
// Refuses a target that is a directory (EISDIR) or not a regular file
// (not_a_regular_file), and a folder in which no file can be made
// (folder_not_writable). Returns 0, or the error with nothing changed.
// On Windows the target is the name itself (a symbolic link there is
// replaced by the new file, not followed), and files left by runs now gone
// are not looked for.
int begin_replacing(const char *name, Replacement &r);

// Puts the new text in the target's place: 0, or the error, after which
// the target holds its earlier contents and nothing is left beside it.
int finish_replacing(Replacement &r);

// Gives the replacement up: the target stays, or is put back, as it was.
void abandon_replacing(Replacement &r);

// The free space of the file system that holds the file `name` (which
// need not exist), as this user may fill it, in bytes; UINT64_MAX when it
// cannot be told. `device` tells file systems apart.
std::uint64_t free_space(const char *name, std::uint64_t &device);

// Writes all of [data, data + size) to `fd`; 0, or the errno value of the
// failure.
int write_all(int fd, const char *data, std::size_t size);

// Reads at most `size` bytes of standard input, as text, into `data` and
// sets `got` to their number, 0 at the end of the input. Standard input in
// non-blocking mode is waited for. Returns 0, or the errno value of a read
// that failed (standard input a directory, a device error), so that a
// failure is not taken for the end of the input.
int read_input(char *data, std::size_t size, std::size_t &got);

// Closes a descriptor; 0, or the errno value of an error the system
// reports only now (some file systems do).
int close_file(int fd);

// The system's words for an errno value, or the program's own for
// not_a_regular_file and folder_not_writable.
std::string error_text(int error);

// Memory this process can still get, in bytes: what the system has free
// or can free at once, and free swap; what is left under a limit on the
// process's address space; and what is left under the memory limit of
// the control group it runs in (a container's). The largest value when it
// cannot be told. On Windows: what can still be committed, and the address
// space left.
std::uint64_t memory_available();

// Asks for the memory of a large table to come in huge pages; only a hint.
void hint_huge_pages(void *data, std::size_t bytes);

// Prepares the process for a run: makes sure the three standard streams
// are open, so that a file opened later can never take one's place when
// the program was started with one closed; keeps a reader that goes away
// or a file size limit from killing the run before the other files are
// written (the failed write is reported instead); and has SIGINT, SIGTERM
// and SIGHUP tidy away a file being replaced or appended to before they
// end the program as they would have (a signal the program was started
// ignoring stays ignored).
void prepare_process();

// Calls `cleanup` (which must be async-signal-safe) when SIGINT, SIGTERM or
// SIGHUP ends the program, after the program's own files are tidied away;
// nullptr for none. For tabfunc-plot, which has a child and an image of
// its own to tidy away.
void on_interruption(void (*cleanup)());

// The pieces of memory_available, for tests: the bytes that the text of
// /proc/meminfo says are available (MemAvailable and SwapFree, given in
// kB), UINT64_MAX when it says neither; what an address-space limit
// leaves to a process that already uses `used` bytes of it; and what the
// control groups named by the text of /proc/self/cgroup leave, their files
// read under `root` (/sys/fs/cgroup): the least, over the group and each
// group above it, of memory.max less memory.current (version 2) or of
// memory.limit_in_bytes less memory.usage_in_bytes (version 1, in its
// "memory" hierarchy), UINT64_MAX where none sets a limit.
std::uint64_t meminfo_available(const char *text);
std::uint64_t address_space_left(std::uint64_t limit, std::uint64_t used);
std::uint64_t cgroup_memory_left(const char *proc_self_cgroup, const std::string &root);

} // namespace tabfunc::platform
