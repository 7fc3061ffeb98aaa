// Text with the platform's line ends, over the primitives' bytes: CR LF on
// Windows, as its programs and editors expect; unchanged elsewhere.

#include "platform/platform.h"

namespace tabfunc::platform {

int write_text(Handle h, const char *data, std::size_t size) {
#ifdef _WIN32
    char wide[1 << 16];
    std::size_t used = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (used + 2 > sizeof wide) {
            if (const int error = write_all(h, wide, used))
                return error;
            used = 0;
        }
        if (data[i] == '\n')
            wide[used++] = '\r';
        wide[used++] = data[i];
    }
    return write_all(h, wide, used);
#else
    return write_all(h, data, size);
#endif
}

} // namespace tabfunc::platform
