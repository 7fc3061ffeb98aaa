// The page's console, read from: the program waits, through Asyncify, for
// the worker's Module.consoleRead, which gives the next answer the user
// typed once the page has asked for it. In a file of its own, so that only
// a program that reads its standard input (tabfunc, not tabfunc-plot)
// needs Asyncify.

#include "platform/platform.h"

#include <emscripten.h>

// clang-format off
EM_ASYNC_JS(int, tabfunc_console_read, (char *data, int size), {
    const bytes = await Module.consoleRead(size);
    HEAPU8.set(bytes, data);
    return bytes.length;
});
// clang-format on

namespace tabfunc::platform {

// At most `size` bytes of the answers typed, 0 at the end of the input
// (the page ends it only with the run).
int read_input(char *data, std::size_t size, std::size_t &got) {
    const int most = size < (std::size_t{1} << 30) ? static_cast<int>(size) : 1 << 30;
    got = static_cast<std::size_t>(tabfunc_console_read(data, most));
    return 0;
}

} // namespace tabfunc::platform
