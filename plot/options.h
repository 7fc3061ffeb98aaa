// tabfunc-plot's command line: the five answers, -o FILE, --time-limit
// SECONDS, --help and --version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabfunc::plot {

struct CommandLine {
    std::vector<std::string> answers;
    std::string output = "tabfunc.png";
    bool output_given = false;
    double time_limit = 60; // seconds gnuplot may take
    bool help = false;
    bool version = false;
};

// The words of the command line. A word that starts with '-' and a letter
// is an option, unless it comes after "--"; a negative number is an answer.
// An answer argument may hold several answers apart by blanks, as a line
// typed at the dialogue does.
// A PlotProblem of usage for an unknown option, -o without a name or given
// twice, or a --time-limit without a usable number.
CommandLine parse_command_line(int argc, char **argv);

// The text of --help.
std::string_view help_text();

// True when `text` ends in `tail` (lowercase), whatever the case of its
// letters.
bool ends_with(const std::string &text, const char *tail);

} // namespace tabfunc::plot
