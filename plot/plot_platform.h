// What tabfunc-plot alone asks of the operating system: a child process
// (gnuplot) on pipes. Everything else goes through platform/ and files/ as
// the dialogue's does; the exchange with the child is child_process.cpp's,
// written once. For POSIX systems in plot_platform_posix.cpp, for Windows
// in plot_platform_windows.cpp.
#pragma once

#include "platform/platform.h"

#include <string>
#include <string_view>
#include <vector>

namespace tabfunc::plot::platform {

using namespace tabfunc::platform;

// The line end of tabfunc's text files; gnuplot's name for a script on its
// standard input, which it then names in its messages with the line of an
// error; the separator of PATH's folders and a program's suffix; the
// variables naming folders where gnuplot installs itself when PATH does
// not have it (null: none); where to get it.
inline constexpr std::string_view line_end = text_line_end;
#ifdef _WIN32
inline constexpr const char *script_on_standard_input = "-";
inline constexpr char path_separator = ';';
inline constexpr const char *program_suffix = ".exe";
inline constexpr const char *program_roots[] = {"ProgramFiles", "ProgramW6432",
                                                "ProgramFiles(x86)"};
inline constexpr const char *where_to_get_gnuplot =
    "from http://www.gnuplot.info into C:\\Program Files\\gnuplot, or onto PATH";
#else
inline constexpr const char *script_on_standard_input = "/dev/stdin";
inline constexpr char path_separator = ':';
inline constexpr const char *program_suffix = "";
inline constexpr const char *program_roots[] = {nullptr};
inline constexpr const char *where_to_get_gnuplot = "Debian: gnuplot-nox";
#endif

// Whether `path` is a program file this user may run (a folder on the way
// that cannot be searched: false).
bool can_run(const std::string &path);

// A pipe, neither end passed on to a child unless given to it.
int make_pipe(Handle &read_end, Handle &write_end);
// Reads what is there, waiting for some; `got` 0 at the end.
int read_some(Handle h, char *data, std::size_t size, std::size_t &got);

// Starts `program` with the words `argv` (not through a shell) and the
// handles as its standard input, output and error (no_handle: the null
// device); signals this process ignores are back at their defaults there.
// One child at a time: an interruption of this process kills it first.
int start_child(const std::string &program, const std::vector<std::string> &argv, Handle in,
                Handle out, Handle err);
// Waits at most `milliseconds` for it to end: true when it has, with its
// exit status, or -1 and the signal that ended it.
bool child_ended(int milliseconds, int &status, int &signal);
void kill_child();

// The command line that gives a Windows program its words back as they
// are, by the rules its C runtime reads them with.
std::string command_line(const std::string &program, const std::vector<std::string> &argv);

} // namespace tabfunc::plot::platform
