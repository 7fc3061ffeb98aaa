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

enum class OpenMode { truncate, append };

// Opens `name` for writing as text, created when absent: truncated, or
// only ever appended to. Returns a descriptor that is never one of the
// standard streams', or -1 with `error` set (an errno value).
int open_for_writing(const char *name, OpenMode mode, int &error);

// Writes all of [data, data + size) to `fd`; 0, or the errno value of the
// failure.
int write_all(int fd, const char *data, std::size_t size);

// Reads at most `size` bytes of standard input, as text, into `data` and
// sets `got` to their number, 0 at the end of the input. Returns 0, or the
// errno value of a read that failed (standard input a directory, a device
// error), so that a failure is not taken for the end of the input.
int read_input(char *data, std::size_t size, std::size_t &got);

// Closes a descriptor from open_for_writing; 0, or the errno value of an
// error the system reports only now (some file systems do).
int close_file(int fd);

// The system's words for an errno value.
std::string error_text(int error);

// Memory this process can still get, in bytes: what the system has free or
// can free at once, and free swap, and what is left under any limit on the
// process's address space; the largest value when it cannot be told.
std::uint64_t memory_available();

// Asks for the memory of a large table to come in huge pages; only a hint.
void hint_huge_pages(void *data, std::size_t bytes);

// Prepares the process for a run: makes sure the three standard streams
// are open, so that a file opened later can never take one's place when
// the program was started with one closed, and keeps a reader that goes
// away or a file size limit from killing the run before the other files
// are written (the failed write is reported instead).
void prepare_process();

} // namespace tabfunc::platform
