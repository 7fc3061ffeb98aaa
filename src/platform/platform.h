// Everything the dialogue asks of the operating system, in one place. One
// source implements it for POSIX systems and one for Windows; the build
// picks one. The rest of the program talks to the system only through
// these functions; tabfunc-plot's own needs (files read whole, a program
// run) are in plot/plot_platform.h.
//
// Files and the standard streams are written as text: on Windows every
// line end becomes CR LF on its way out, elsewhere the bytes go unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tabfunc::platform {

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// An error of the program's own beside the errno values: a name that is a
// FIFO, a device or a socket, which the program neither writes into as if
// it were a file nor replaces.
inline constexpr int not_a_regular_file = -1;

// Opens `name` for appending as text, created when absent and never
// truncated. When the file ends within a line (an earlier run was stopped
// while writing it), that line is ended first, so that what is appended
// starts a line of its own and the earlier lines stay as they were.
// Refuses, without waiting, a name that is not a regular file (a
// directory: EISDIR; a FIFO, device or socket: not_a_regular_file).
// Returns a descriptor that is never one of the standard streams', or -1
// with `error` set.
int open_for_appending(const char *name, int &error);

// The hidden name beside `target`, in its folder, of a file that will
// take its place: ".<name>.<pid>.tmp", or ".<name>.<pid>.<count>.tmp"
// for a count of 0 or more, the process's id telling a later run whose it
// is. Only the name is made; Windows' backslashes are folder separators
// too.
inline std::string name_beside(const std::string &target, unsigned long pid, int count = -1) {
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
    name += ".tmp";
    return name;
}

// A file being replaced whole: the new text goes to a temporary file
// beside its target, which is moved over the target only once complete,
// so that whatever stops the program leaves either the earlier file whole
// or the new one.
struct Replacement {
    int fd = -1;           // the temporary file, open for writing as text
    std::string temporary; // its name
    std::string target;    // the file it replaces
};

// Starts replacing `name`. The target is the file where `name` points:
// the name itself, or, where it is a symbolic link, the file the link
// leads to (the link stays). The temporary file is created exclusively in
// the target's directory, with the permission bits of the file it
// replaces (or those a new file gets); temporary files that a killed run
// left there for the same target are removed first. A program ended by
// SIGINT, SIGTERM or SIGHUP removes the temporary file on its way out.
// Refuses a target that is a directory (EISDIR) or not a regular file
// (not_a_regular_file). Returns 0, or the error with nothing created.
int begin_replacing(const char *name, Replacement &r);

// Closes the temporary file and moves it over the target: 0, or the error
// of the close or the move, after which the temporary file is gone and
// the target as it was.
int finish_replacing(Replacement &r);

// Closes and removes the temporary file: the target stays as it was.
void abandon_replacing(Replacement &r);

// Writes all of [data, data + size) to `fd`; 0, or the errno value of the
// failure.
int write_all(int fd, const char *data, std::size_t size);

// Reads at most `size` bytes of standard input, as text, into `data` and
// sets `got` to their number, 0 at the end of the input. Returns 0, or the
// errno value of a read that failed (standard input a directory, a device
// error), so that a failure is not taken for the end of the input.
int read_input(char *data, std::size_t size, std::size_t &got);

// Closes a descriptor from open_for_appending; 0, or the errno value of an
// error the system reports only now (some file systems do).
int close_file(int fd);

// The system's words for an errno value, or the program's own for
// not_a_regular_file.
std::string error_text(int error);

// Memory this process can still get, in bytes: what the system has free or
// can free at once, and free swap, and what is left under any limit on the
// process's address space; the largest value when it cannot be told.
std::uint64_t memory_available();

// Asks for the memory of a large table to come in huge pages; only a hint.
void hint_huge_pages(void *data, std::size_t bytes);

// Prepares the process for a run: makes sure the three standard streams
// are open, so that a file opened later can never take one's place when
// the program was started with one closed; keeps a reader that goes away
// or a file size limit from killing the run before the other files are
// written (the failed write is reported instead); and has SIGINT, SIGTERM
// and SIGHUP remove a file being replaced before they end the program as
// they would have (a signal the program was started ignoring stays
// ignored).
void prepare_process();

// Calls `cleanup` (which must be async-signal-safe) when SIGINT, SIGTERM or
// SIGHUP ends the program, after the file being replaced is removed;
// nullptr for none. For tabfunc-plot, which has a child and an image of
// its own to tidy away.
void on_interruption(void (*cleanup)());

// The pieces of memory_available, for tests: the bytes that the text of
// /proc/meminfo says are available (MemAvailable and SwapFree, given in
// kB), UINT64_MAX when it says neither; and what an address-space limit
// leaves to a process that already uses `used` bytes of it.
std::uint64_t meminfo_available(const char *text);
std::uint64_t address_space_left(std::uint64_t limit, std::uint64_t used);

} // namespace tabfunc::platform
