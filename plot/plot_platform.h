// Everything tabfunc-plot asks of the operating system beyond what the
// dialogue does (src/platform/platform.h): files read whole or from their
// end, an image file created beside its name and renamed over it, and
// gnuplot run as a child process. Implemented for POSIX systems in
// plot_platform_posix.cpp and for Windows in plot_platform_windows.cpp.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabfunc::plot::platform {

// The dialogue's own layer serves for the rest.
using tabfunc::platform::close_file;
using tabfunc::platform::error_text;
using tabfunc::platform::not_a_regular_file;
using tabfunc::platform::write_all;

// The program's line end in the text files it writes: CR LF on Windows.
// gnuplot's argument for a script it reads from its standard input, which
// it then names in its messages with the line of an error; and where to
// get gnuplot.
#ifdef _WIN32
inline constexpr std::string_view line_end = "\r\n";
inline constexpr const char *script_on_standard_input = "-";
inline constexpr const char *where_to_get_gnuplot =
    "from http://www.gnuplot.info into C:\\Program Files\\gnuplot, or onto PATH";
#else
inline constexpr std::string_view line_end = "\n";
inline constexpr const char *script_on_standard_input = "/dev/stdin";
inline constexpr const char *where_to_get_gnuplot = "Debian: gnuplot-nox";
#endif

// Opens the file `name` for reading, as bytes, and gives its size.
// Without waiting, refuses a name that is not a regular file (a
// directory: EISDIR; a FIFO, device or socket:
// tabfunc::platform::not_a_regular_file). 0, or the error.
// Then reads up to `size` bytes at `offset` into `data` (`got` of them,
// fewer only at the file's end). 0, or the error.
int open_to_read(const char *name, int &fd, std::uint64_t &size);
int read_at(int fd, char *data, std::size_t size, std::uint64_t offset, std::size_t &got);

// Reads part of the file `name`: at most its first `most` bytes, or with
// `from_end`, at most its last `most` bytes, into `bytes`; `size` gets the
// file's whole size. The refusals of open_to_read; 0, or the error.
inline int read_file(const char *name, std::uint64_t most, bool from_end, std::string &bytes,
                     std::uint64_t &size) {
    bytes.clear();
    int fd = -1;
    if (const int error = open_to_read(name, fd, size))
        return error;
    const std::uint64_t length = size < most ? size : most;
    bytes.resize(static_cast<std::size_t>(length));
    std::size_t got = 0;
    const int error = read_at(fd, bytes.data(), bytes.size(), from_end ? size - length : 0, got);
    bytes.resize(got);
    close_file(fd);
    return error;
}

// Creates a new, empty file for writing in the directory of `target`,
// exclusively, under a name no other file there has (given back in
// `name`): a file or a symbolic link already of that name is neither
// followed nor overwritten. It has the permissions a new file of the user
// gets, and SIGINT, SIGTERM or SIGHUP remove it before they end the
// program. Returns its descriptor, or -1 with `error` set. Renaming it to
// `target` later replaces `target` in one step, since both are in the
// same directory.
int create_file_beside(const std::string &target, std::string &name, int &error);

// Renames `from` to `to`, replacing `to`; removes `name`. 0, or the errno
// value of the failure. Either ends the care of a signal for a file from
// create_file_beside.
int rename_file(const char *from, const char *to);
int remove_file(const char *name);

// How a run of another program went.
struct ProgramRun {
    bool found = false;   // false: no such program on PATH, nothing ran
    int start_error = 0;  // errno value when it was found but could not start
    int status = -1;      // its exit status, or -1 when a signal ended it
    int signal = 0;       // the signal that ended it, or 0
    bool stopped = false; // it ran past its time and was killed
    std::string errors;   // the start of its standard error (see below)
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
// file size limit) back at their defaults. One that is still running
// `seconds` after its start is killed (SIGKILL), with `stopped` set; one
// still running when SIGINT, SIGTERM or SIGHUP ends this process is
// killed too.
ProgramRun run_found_on_path(const std::vector<std::string> &argv, std::string_view input,
                             int output_fd, double seconds);

} // namespace tabfunc::plot::platform
