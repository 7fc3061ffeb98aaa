// Number text: how every number of the program is written, on the console
// and in the files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace tabfunc {

// Longest text `write_number` produces, with room to spare. It needs this
// many bytes at `out` whatever the text's length: the fast paths store
// whole words and may write a few bytes past the text's end.
inline constexpr int number_text_max = 32;

// Writes `v` as printf's %g at precision 6 writes it, except that the
// exponent has at least three digits (1e+006, 9e-005), every NaN is "nan"
// whatever its sign bit, and infinities are "inf" and "-inf". Returns the
// end of the text; no terminating NUL.
char *write_number(char *out, double v);

// The same text as two 64-bit words, for a caller that puts one number in
// two places: byte j of the text is byte j of the words (`lo` first, in
// memory order), bytes past the text are of no meaning, and the last byte
// of `hi` holds the length (the text has at most 13 bytes). It comes back
// in registers, so storing it twice never reads back text just written,
// which the processor would first have to let reach memory.
struct NumberText {
    std::uint64_t lo;
    std::uint64_t hi;
    int size() const { return static_cast<int>(hi >> 56); }
    // Stores the text at p (16 bytes there); returns the end of the text.
    char *put(char *p) const {
        std::memcpy(p, &lo, 8);
        std::memcpy(p + 8, &hi, 8);
        return p + size();
    }
};
NumberText number_text(double v);

// The same text stored at both `a` and `b` (16 bytes room at each), for a
// value listed on the console and written to a file: made once, stored
// twice straight from registers. Returns the text's length.
int write_number_twice(double v, char *a, char *b);

// The same text, produced by std::to_chars alone: the definition that
// write_number's faster paths must match.
char *write_number_reference(char *out, double v);

// The shortest text that reads back as `v`, for numbers in messages: six
// digits could make a count of 2147483648 look like one within the limit.
std::string shortest_text(double v);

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

} // namespace tabfunc
