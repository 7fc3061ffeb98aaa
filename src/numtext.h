// Number text: how every number of the program is written, on the console
// and in the files.
#pragma once

#include <cstdint>

namespace tabfunc {

// Longest text `write_number` or `write_index` produces, with room to spare.
// Both need this many bytes at `out` whatever the text's length: the fast
// paths store whole words and may write a few bytes past the text's end.
inline constexpr int number_text_max = 32;

// Writes `v` as printf's %g at precision 6 writes it, except that the
// exponent has at least three digits (1e+006, 9e-005), every NaN is "nan"
// whatever its sign bit, and infinities are "inf" and "-inf". Returns the
// end of the text; no terminating NUL.
char *write_number(char *out, double v);

// The same text as 16 bytes in two words (byte j of the text is byte j of
// lo, then of hi; bytes past `size` are of no meaning), for a caller that
// puts one number in two places: storing words it has in hand is cheaper
// than copying text just written, which the processor must first let
// reach memory.
struct NumberText {
    std::uint64_t lo;
    std::uint64_t hi;
    int size;
};
NumberText number_text(double v);

// The same text, produced by std::to_chars alone: the definition that
// write_number's faster paths must match.
char *write_number_reference(char *out, double v);

// Writes `i` in decimal, with a minus sign when negative.
char *write_index(char *out, std::int64_t i);

} // namespace tabfunc
