// Number text: how every number of the program is written, on the console
// and in the files, and the shortest text of a number for messages. The
// whole public face of the text layer; the fast and the portable paths
// behind it meet at number_words.h, and the build picks one.
#pragma once

#include <string>
#include <string_view>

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

// The same text stored at both `a` and `b` (16 bytes room at each), for a
// value listed on the console and written to a file: made once, stored
// twice straight from registers. Returns the text's length.
int write_number_twice(double v, char *a, char *b);

// The same text, produced by std::to_chars alone: the definition that
// write_number's faster paths must match.
char *write_number_reference(char *out, double v);

// The double nearest to the text write_number gives `v`, ties to even:
// what a reader of the files gets back. `v` itself where it is not finite.
double shown_value(double v);

// The same, by writing the text and reading it back: the definition that
// shown_value's faster path must match.
double shown_value_reference(double v);

// The shortest text that reads back as `v`, for numbers in messages: six
// digits could make a count of 2147483648 look like one within the limit.
std::string shortest_text(double v);

} // namespace tabfunc
