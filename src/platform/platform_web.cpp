// The page's console, written to: one call of the worker's
// Module.consoleWrite per buffer the program writes, so that a listing of
// millions of lines crosses into JavaScript in a few hundred pieces.

#include "platform/platform_web.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, tabfunc_console_write, (int fd, const char *data, int size), {
    Module.consoleWrite(fd, HEAPU8.slice(data, data + size));
});
// clang-format on

namespace tabfunc::platform::web {

void write_console(int fd, const char *data, std::size_t size) {
    // In pieces below 2 GiB, as the int of the call takes them.
    constexpr std::size_t most = std::size_t{1} << 30;
    while (size > 0) {
        const std::size_t n = size < most ? size : most;
        tabfunc_console_write(fd, data, static_cast<int>(n));
        data += n;
        size -= n;
    }
}

} // namespace tabfunc::platform::web
