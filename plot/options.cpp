#include "options.h"

#include "dialogue/refusals.h"

#include <algorithm>
#include <cstdlib>

namespace tabfunc::plot {

namespace {

// A raw string: its line breaks and indents are printed as they stand. The defaults it quotes,
// tabfunc.png and 60 seconds, are set separately in CommandLine and have to be kept in step.
const char *const help =
    R"(Usage: tabfunc-plot BEGIN END STEP CHOICE NEWSTEP [-o FILE] [--time-limit SECONDS]
       tabfunc-plot --help | --version

Draws a run of tabfunc and reports its errors. Give it the five answers
the run was given, in the dialogue's order: the beginning and the end of
the interval, the step, the menu choice (1 sum, 2 difference, 3 quotient,
4 product) and the new step. They are read as the dialogue reads them:

    printf '0 1 0.5 1 0.3' | tabfunc
    tabfunc-plot 0 1 0.5 1 0.3

Files read, from the working directory: f1.txt, f2.txt, f3.txt,
approximation.txt, and the last run's lines of Interpol.txt (the file is
appended to by every run: its last lines, as many as the new grid has
points). tabfunc-plot works the run of the answers out itself, and each
file must be, byte for byte, what that run writes: files of other
answers, or changed by hand, are refused with the first line that
differs.

Output:
  the picture, drawn by gnuplot in three panels: x^3 and sin x on the
  grid; the combined table, its resampling, the least-squares line and
  the exact combined function; the residuals, the resampled table minus
  the line. NaN and infinite values are left out of it.
  It is written to tabfunc.png, or FILE: an SVG when FILE ends in .svg,
  a PNG when it ends in .png, and its series as JSON, without gnuplot,
  when it ends in .json (for a page that draws them itself). A failed
  drawing leaves no image behind.

  a report on standard output: the largest difference between a resampled
  value and the exact function, and the bound h^2/8 * max|f''| of linear
  interpolation on the old step h, from the resampled values as
  Interpol.txt shows them (six significant digits); the fitted line's
  slope and intercept, the RMS of the resampled table's residuals and R^2,
  from the run's own values, which tabfunc-plot works out as the dialogue
  does, so that the slope and intercept are those the dialogue printed.

Options:
  -o FILE    write the picture to FILE instead of tabfunc.png
  --time-limit SECONDS
             stop gnuplot when it has not finished after SECONDS (60; the
             largest run is drawn in a few seconds)
  --help     show this help and exit
  --version  show the version and exit

Exit status: 0 when the picture is written; 1 when an answer cannot be
used, a file is missing, unreadable or not of these answers, or gnuplot
is missing, fails, writes no image or runs past the time limit; 2 when
the command line is not understood. Stopped by SIGINT, SIGTERM or SIGHUP,
it stops gnuplot, removes the unfinished image and ends by that signal.
)";

} // namespace

// Only the letters of `text` are folded, and only A to Z, so a capital in `tail` would never
// match. For "run.PNG" and ".png" the comparison starts at index 7 - 4 = 3, and 'P' is folded to
// 'p'.
bool ends_with(const std::string &text, const char *tail) {
    const std::string t = tail;
    // Must come first: the sizes are unsigned, so the subtraction in the loop would wrap around
    // for a shorter text.
    if (text.size() < t.size())
        return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = text[text.size() - t.size() + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != t[i])
            return false;
    }
    return true;
}

std::string_view help_text() {
    return help;
}

CommandLine parse_command_line(int argc, char **argv) {
    CommandLine line;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A negative number is an answer, not an option.
        const bool option =
            !options_end && arg.size() >= 2 && arg[0] == '-' &&
            (arg[1] == '-' || (arg[1] >= 'a' && arg[1] <= 'z') || (arg[1] >= 'A' && arg[1] <= 'Z'));
        if (!option) {
            // The answers' words, as the dialogue's reader parts them: an
            // argument may hold several (a line typed at the dialogue).
            for (std::size_t at = 0; at < arg.size();) {
                const std::size_t from = arg.find_first_not_of(" \t\n\v\f\r", at);
                if (from == std::string::npos)
                    break;
                at = std::min(arg.size(), arg.find_first_of(" \t\n\v\f\r", from));
                line.answers.push_back(arg.substr(from, at - from));
            }
        } else if (arg == "--") {
            options_end = true;
        } else if (arg == "--help") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "-o") {
            if (i + 1 == argc)
                throw PlotProblem(PlotProblem::Kind::output_missing);
            if (line.output_given)
                throw PlotProblem(PlotProblem::Kind::output_twice);
            line.output = argv[++i];
            line.output_given = true;
        } else if (arg == "--time-limit") {
            char *end = nullptr;
            const double seconds = i + 1 < argc ? std::strtod(argv[i + 1], &end) : 0;
            if (i + 1 == argc || end == argv[i + 1] || *end != '\0' || !(seconds > 0) ||
                !(seconds < 1e6)) {
                throw PlotProblem(PlotProblem::Kind::time_limit);
            }
            line.time_limit = seconds;
            ++i;
        } else {
            PlotProblem problem(PlotProblem::Kind::unknown_option);
            problem.name = arg;
            throw problem;
        }
    }
    return line;
}

} // namespace tabfunc::plot
