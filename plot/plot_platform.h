// What tabfunc-plot alone asks of the operating system: running gnuplot as
// a child process. Its files go through the file layer (files/files.h)
// like the dialogue's. Implemented for POSIX systems in
// plot_platform_posix.cpp and for Windows in plot_platform_windows.cpp.
#pragma once

#include "platform/platform.h"

#include <string>
#include <string_view>
#include <vector>

namespace tabfunc::plot::platform {

using namespace tabfunc::platform;

// The line end of the text files tabfunc writes: CR LF on Windows.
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
// `output` (or is thrown away when that is no_handle); its standard error
// is collected into `errors`, its first 64 KiB kept and the rest read and
// dropped. Input and errors are passed at the same time, so a program that
// writes much to standard error before it reads cannot block the run. A
// program that stops reading early ends the input without harm. The
// program starts with the signals this process ignores (a broken pipe, a
// file size limit) back at their defaults. One that is still running
// `seconds` after its start is killed, with `stopped` set; one still
// running when SIGINT, SIGTERM or SIGHUP ends this process is killed too,
// before any file is tidied away.
ProgramRun run_found_on_path(const std::vector<std::string> &argv, std::string_view input,
                             Handle output, double seconds);

} // namespace tabfunc::plot::platform
