// What the page's console counts of a piece of the program's output: its
// characters as UTF-16 code units (JavaScript's string length) and its line
// ends, so that the page can say how much of a long listing it does not
// show without decoding it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tabfunc::platform {

struct ConsoleCounts {
    std::size_t units = 0, lines = 0;
};

// The UTF-16 code units and line ends of UTF-8 text: a unit for each byte
// that starts a character, two for one that starts a 4-byte character
// (a surrogate pair); continuation bytes add none. Eight bytes at a time:
// a byte-by-byte loop cost a quarter of the million-point run's time in the page.
// In a word w, a byte's top bit of
// - w & ~(w << 1) is set where the byte is 10xxxxxx (a continuation);
// - w & (w << 1) & (w << 2) & (w << 3) where it is 1111xxxx;
// - ~(((x & 0x7f..) + 0x7f..) | x), x = w ^ 0x0a.., where it is a line end
//   (no carry crosses a byte: each byte's sum is at most 0xfe).
// A shift by whole bits moves each byte's lower bits into its own higher
// ones, and the top bits are all that is kept of them.
inline ConsoleCounts count_console_text(const unsigned char *p, std::size_t size) {
    constexpr std::uint64_t tops = 0x8080808080808080, lows = 0x7f7f7f7f7f7f7f7f;
    constexpr std::uint64_t line_ends = 0x0a0a0a0a0a0a0a0a;
    std::size_t u = size, l = 0, i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        const std::uint64_t x = w ^ line_ends;
        l += static_cast<std::size_t>(std::popcount(~(((x & lows) + lows) | x) & tops));
        if ((w & tops) != 0) {
            u -= static_cast<std::size_t>(std::popcount(w & ~(w << 1) & tops));
            u += static_cast<std::size_t>(std::popcount(w & (w << 1) & (w << 2) & (w << 3) & tops));
        }
    }
    for (; i < size; ++i) {
        const unsigned b = p[i];
        u -= (b & 0xc0) == 0x80;
        u += b >= 0xf0;
        l += b == '\n';
    }
    return {u, l};
}

} // namespace tabfunc::platform
