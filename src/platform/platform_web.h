// The page's console (TABFUNC_WEB): in the web page the program's standard
// streams are not the browser's, which has none, but the page's console,
// reached through the worker that runs the program (web/worker.js). The
// rest of the operating-system layer is platform_posix.cpp, on
// emscripten's file system in memory.
#pragma once

#include <cstddef>

namespace tabfunc::platform::web {

// Hands [data, data + size) to the page as the program's standard output
// (fd 1) or standard error (fd 2), in one piece; never fails.
void write_console(int fd, const char *data, std::size_t size);

} // namespace tabfunc::platform::web
