// The layout of a table line, the one place that knows it:
// - on the console, "y(" index ") = " value and a line end (two after each
//   resampled value);
// - in a table file, index " " value " " and a line end.
// Each line is built in place in an output buffer, its index kept as text
// and stepped rather than converted afresh for every point of a long table.
#pragma once

#include "text/numtext.h"

#include <cstdint>
#include <cstring>

namespace tabfunc {

// The eight decimal digits of v < 10^8, the first in the lowest byte,
// worked out in a register: two lanes of four digits, then four of two,
// then eight of one (10486 / 2^20 and 103 / 2^10 divide exactly by 100 and
// by 10 in the ranges the lanes hold).
inline std::uint64_t eight_digits(std::uint32_t v) {
    std::uint64_t x = v / 10000 | std::uint64_t{v % 10000} << 32;
    std::uint64_t hi = (x * 10486) >> 20 & 0x0000007F0000007F;
    x = hi | (x - hi * 100) << 16;
    hi = (x * 103) >> 10 & 0x000F000F000F000F;
    x = hi | (x - hi * 10) << 8;
    return x | 0x3030303030303030;
}

// The decimal text of a running index, kept in registers and stepped in
// place: cheaper than converting every index of a long listing afresh, and
// never read back from memory just after being written there.
class IndexText {
  public:
    explicit IndexText(std::uint32_t first = 0) { set(first); }

    // Stores the text at p; it needs 10 bytes there, and bytes past the
    // text are of no meaning.
    char *put(char *p) const {
        if (size_ <= 8) {
            const std::uint64_t w = last8_ >> (8 * (8 - size_));
            std::memcpy(p, &w, 8);
            return p + size_;
        }
        std::memcpy(p, &first2_, 2); // the one or two digits before the last eight
        std::memcpy(p + size_ - 8, &last8_, 8);
        return p + size_;
    }

    void next() {
        ++value_;
        if ((last8_ >> 56) != '9')
            last8_ += std::uint64_t{1} << 56; // no carry: the last digit steps
        else
            set(value_);
    }

  private:
    void set(std::uint32_t v) {
        value_ = v;
        last8_ = eight_digits(v % 100000000);
        const std::uint32_t first = v / 100000000; // below 22 for an int
        first2_ = static_cast<std::uint16_t>(
            first < 10 ? '0' + first : ('0' + first / 10) | ('0' + first % 10) << 8);
        size_ = 1;
        for (std::uint32_t t = v; t >= 10; t /= 10)
            ++size_;
    }

    std::uint64_t last8_ = 0;
    std::uint16_t first2_ = 0;
    int size_ = 1;
    std::uint32_t value_ = 0;
};

// The start of a console table line, "y(i) = "; returns where the value
// goes.
inline char *list_start(char *p, const IndexText &index) {
    std::memcpy(p, "y(", 2);
    p = index.put(p + 2);
    std::memcpy(p, ") = ", 4);
    return p + 4;
}

// The start of a table file line, "i "; returns where the value goes.
inline char *file_start(char *p, const IndexText &index) {
    p = index.put(p);
    *p++ = ' ';
    return p;
}

// The end of a console table line after its value: `ends` line ends (1 or
// 2).
inline char *list_end(char *p, int ends) {
    std::memcpy(p, "\n\n", 2);
    return p + ends;
}

// The end of a table file line after its value: " " and a line end.
inline char *file_end(char *p) {
    std::memcpy(p, " \n", 2);
    return p + 2;
}

// A whole table file line, "i v " and a line end; it needs
// max_file_line bytes at p. Returns its end.
inline constexpr int max_file_line = 12 + number_text_max;
inline char *file_line(char *p, const IndexText &index, double v) {
    return file_end(write_number(file_start(p, index), v));
}

} // namespace tabfunc
