/*
 * Answers a command line that carries an argument, in place of the dialogue. The first argument is
 * matched against the two options; a match sends its text through one helper to the console, and
 * anything else is refused with a complaint. Either way the result is a number meant as the
 * process's exit status.
 */
#include "cli.h"

#include "io/errors.h"
#include "io/message_text.h"
#include "io/textout.h"
#include "version.h"

#include <string>

namespace tabfunc {

namespace {

// A raw string, printed byte for byte: line breaks and indentation here are the output's, and a
// closing parenthesis directly followed by a double quote would end it early.
constexpr std::string_view help =
    R"(Usage: tabfunc
  or:  tabfunc --help | --version

Tabulates y = x^3 and y = sin x on a uniform grid, combines the two tables
point by point, resamples the result onto a new step by linear
interpolation and fits a least-squares straight line to it. Every table is
listed on standard output and saved in the working directory.

The answers are read from standard input, each after its prompt, separated
by blanks or line ends:
  1. the beginning of the interval   a number, such as 0
  2. the end of the interval         a number, such as 1
  3. the step                        a positive number, such as 0.5
  4. the operation                   1 sum, 2 difference, 3 quotient,
                                     4 product
  5. the new step                    a positive number, such as 0.3
A grid has at most 2147483647 points. An operation outside 1 to 4 is
answered with NOOOOO and ends the run.

Files written, one line "i v " per point (its index and its value):
  f1.txt             x^3 on the grid
  f2.txt             sin x on the grid
  f3.txt             the two tables combined
  Interpol.txt       the combined table resampled onto the new step; only
                     ever appended to, so it keeps the lines of earlier runs
  approximation.txt  the fitted line on the new step
The other four are rewritten by each run that gets as far as them.

Numbers are written as printf's %g writes them at precision 6, with at
least three exponent digits (1e+006, 9e-005), NaN as nan and infinities as
inf and -inf.

Exit status:
  0  the run ended normally, also after NOOOOO
  1  an answer was refused (not a number, the input ended or could not be
     read, a step that is not positive, a grid too large) or a file or
     standard output could not be written; one line on standard error,
     starting with "tabfunc: ", says what and what is expected
  2  an unknown argument

Options (the dialogue itself takes none):
  --help     print this help and exit
  --version  print the version and exit

Example:
  printf '0 1 0.5 1 0.3' | tabfunc
The manual page tabfunc(1) says more.
)";

// The status is read only after the flush, so that output still buffered has been attempted before
// success or failure is reported.
int print(std::string_view text) {
    console().write(text);
    console().flush();
    return exit_status();
}

} // namespace

// The view points at a literal with static lifetime, so callers may keep it.
std::string_view help_text() {
    return help;
}

// Adjacent literals are joined at compile time, so TABFUNC_VERSION must expand to a string
// literal.
std::string version_text() {
    return "tabfunc " TABFUNC_VERSION "\n";
}

// Only argv[1] is examined: "--help extra" prints the help and ignores the rest. Matching is
// exact, so "-h" is refused.
int answer_arguments(int argc, const char *const *argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help")
        return print(help_text());
    if (first == "--version")
        return print(version_text());
    complain("unknown argument '" + quoted(first) +
             "'; run without arguments for the dialogue, or see tabfunc --help");
    // The 2 is promised under "Exit status" in the help text; change both together.
    return 2;
}

} // namespace tabfunc
