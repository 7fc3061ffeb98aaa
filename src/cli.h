// The command line. The dialogue takes no arguments; the only ones the
// program knows answer a person who asks what it is (--help, --version),
// as GNU programs do.
#pragma once

#include <string>
#include <string_view>

namespace tabfunc {

// The text of --help and of --version, each ending with a line end.
std::string_view help_text();
std::string version_text();

// Answers a command line with at least one argument and returns the exit
// status. The first argument decides, as each option is answered when it
// is met: --help prints the help, --version the version, on standard
// output, with status 0 (1 when standard output cannot be written); any
// other argument is named on standard error with status 2. Nothing is
// read and no file is touched.
int answer_arguments(int argc, const char *const *argv);

} // namespace tabfunc
