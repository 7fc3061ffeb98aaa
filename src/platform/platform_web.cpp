// The page's console (TABFUNC_WEB), in place of the standard streams: one
// call of the worker's Module.consoleWrite per buffer the program writes,
// so that a listing of millions of lines crosses into JavaScript in a few
// hundred pieces; and a read that waits, through Asyncify, for the
// worker's Module.consoleRead, which gives the next answer the user typed.
// Each piece is handed over as a view of the program's memory, valid only
// during the call, with how many characters (UTF-16 code units, as the
// page counts them) and line ends it holds (console_counts.h): the page
// shows a long listing's beginning and end and counts what lies between,
// and counting here costs a fraction of what counting in JavaScript would.
// And the room left in the browser's store, which the page asks the
// browser for and the worker hands over (Module.storeSpaceLeft, from
// navigator.storage.estimate).

#include "platform/console_counts.h"
#include "platform/platform.h"

#include <emscripten.h>

#include <cstdint>

// clang-format off
EM_JS(void, tabfunc_console_write, (int fd, const char *data, int size, int units, int lines), {
    Module.consoleWrite(fd, HEAPU8.subarray(data, data + size), units, lines);
});
EM_ASYNC_JS(int, tabfunc_console_read, (char *data, int size), {
    const bytes = await Module.consoleRead(size);
    HEAPU8.set(bytes, data);
    return bytes.length;
});
EM_JS(double, tabfunc_store_space_left, (), {
    return Module.storeSpaceLeft >= 0 ? Module.storeSpaceLeft : -1; // -1: not told
});
// clang-format on

namespace tabfunc::platform {

constexpr std::size_t most = std::size_t{1} << 30; // as an int takes them

void write_console(int fd, const char *data, std::size_t size) {
    for (std::size_t n; size > 0; data += n, size -= n) {
        n = size < most ? size : most;
        const ConsoleCounts counts =
            count_console_text(reinterpret_cast<const unsigned char *>(data), n);
        tabfunc_console_write(fd, data, static_cast<int>(n), static_cast<int>(counts.units),
                              static_cast<int>(counts.lines));
    }
}

// 0 at the end of the input: the page ends it only with the run.
int read_input(char *data, std::size_t size, std::size_t &got) {
    got = static_cast<std::size_t>(
        tabfunc_console_read(data, static_cast<int>(size < most ? size : most)));
    return 0;
}

std::uint64_t store_space_left() {
    const double left = tabfunc_store_space_left();
    // Not told: not known to be full.
    return left >= 0 ? static_cast<std::uint64_t>(left) : UINT64_MAX;
}

} // namespace tabfunc::platform
