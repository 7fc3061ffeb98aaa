// Everything the program asks of the operating system, in one place. One
// source implements it for POSIX systems and one for Windows; the build
// picks one. The rest of the program talks to the system only through
// these functions.
//
// Files and the standard streams are written as text: on Windows every
// line end becomes CR LF on its way out, elsewhere the bytes go unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// ---- For tabfunc-plot ------------------------------------------------------
// Implemented for POSIX systems only: tabfunc-plot, their one user, is not
// built on Windows for now, and platform_windows.cpp leaves them out.

// Reads the whole of the file `name` into `bytes`; 0, or the errno value of
// the failure.
int read_whole_file(const char *name, std::string &bytes);

// Reads at most the last `most` bytes of the file `name` into `bytes` (all
// of it when it is no longer); `size` gets the file's whole size. 0, or
// the errno value of the failure.
int read_file_end(const char *name, std::uint64_t most, std::string &bytes, std::uint64_t &size);

// Creates a new, empty file for writing in the directory of `target`,
// under a name no other file there has (given back in `name`), with the
// permissions a new file of the user gets. Returns its descriptor, or -1
// with `error` set. Renaming it to `target` later replaces `target` in one
// step, since both are in the same directory.
int create_file_beside(const std::string &target, std::string &name, int &error);

// Renames `from` to `to`, replacing `to`; removes `name`. 0, or the errno
// value of the failure.
int rename_file(const char *from, const char *to);
int remove_file(const char *name);

// How a run of another program went.
struct ProgramRun {
    bool found = false;  // false: no such program on PATH, nothing ran
    int start_error = 0; // errno value when it was found but could not start
    int status = -1;     // its exit status, or -1 when a signal ended it
    int signal = 0;      // the signal that ended it, or 0
    std::string errors;  // the start of its standard error (see below)
};

// Runs the program `argv[0]`, looked up on PATH, with the arguments
// `argv`, not through a shell, and waits for it to end. Its standard input
// is `input` and then the end of input; its standard output goes to
// `output_fd` (or is thrown away when that is -1); its standard error is
// collected into `errors`, its first 64 KiB kept and the rest read and
// dropped. Input and errors are passed at the same time, so a program that
// writes much to standard error before it reads cannot block the run. A
// program that stops reading early ends the input without harm. The
// program starts with the signals this process ignores (a broken pipe, a
// file size limit) back at their defaults.
ProgramRun run_found_on_path(const std::vector<std::string> &argv, std::string_view input,
                             int output_fd);

} // namespace tabfunc::platform
