// Running another program (gnuplot) and feeding it, written once over the
// primitives of plot_platform.h.
#pragma once

#include "plot_platform.h"

#include <string>
#include <string_view>
#include <vector>

namespace tabfunc::plot {

// How a run of another program went.
struct ProgramRun {
    bool found = false;   // false: no such program on PATH, nothing ran
    int start_error = 0;  // errno value when it was found but could not start
    int status = -1;      // its exit status, or -1 when a signal ended it
    int signal = 0;       // the signal that ended it, or 0
    bool stopped = false; // it ran past its time and was killed
    std::string errors;   // the start of its standard error (see below)
};

// The program `name` found in PATH's folders, as a shell finds it, folders
// that cannot be searched skipped (and, on Windows, in its usual install
// folder under Program Files); empty when it is nowhere.
std::string find_program(const std::string &name);

// Runs the program `argv[0]`, found by find_program, with the arguments
// `argv`, not through a shell, and waits for it to end. Its standard input
// is `input` and then the end of input; its standard output goes to
// `output` (or is thrown away for no_handle); its standard error is
// collected into `errors`, its first 64 KiB kept and the rest read and
// dropped. Input and errors pass at the same time, so a program that
// writes much to standard error before it reads cannot block the run; one
// that stops reading early ends the input without harm. One still running
// `seconds` after its start is killed, with `stopped` set; one still
// running when SIGINT, SIGTERM or SIGHUP ends this process is killed too,
// before any file is tidied away.
ProgramRun run_found_on_path(const std::vector<std::string> &argv, std::string_view input,
                             platform::Handle output, double seconds);

} // namespace tabfunc::plot
