// The words of messages, written once for every message of both
// programs: how a text from outside is shown, how a number is named beside
// the text it was typed as, a count of points, a number of bytes.
#pragma once

#include "text/decimal.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tabfunc {

// A text from outside (a typed answer, an argument, a file name, a line of
// a file, another program's words) as a message shows it, so that the
// message stays one readable line:
// - control characters (below 0x20, and 0x7f) as \xNN, and so a byte-order
//   mark (\xef\xbb\xbf), which does not show either;
// - a text of more than 40 bytes cut to its first 32, followed by
//   "... (N characters)";
// - everything else, UTF-8 included, as it is.
std::string quoted(std::string_view text);

// The same for a number as typed, of which only its start and its length
// are kept.
std::string quoted(const Decimal &typed);

// The same without cutting, for a text whose end matters as much as its
// start (another program's message): control characters as \xNN.
std::string escaped(std::string_view text);

// "1 point", "0 points", "3 points".
std::string points_text(long long n);

// A number of bytes in three significant digits and a decimal unit:
// "512 bytes", "4.1 kB", "30.1 GB".
std::string bytes_text(std::uint64_t n);

// A number in a message: the shortest text of `value`, or, when the number
// typed is another number than that, the text typed followed by
// " (read as <value>)". Without a typed number (nullptr), the value alone.
std::string as_typed(double value, const Decimal *typed);

// "<what> is <value>", or "<what>, <typed>, reads as <value>" when the
// number typed is another number than the value's shortest text (1e-4950
// reads as 0). Spellings of the same number (0.50, +1, 1e0) are the same.
std::string answer_is(std::string_view what, double value, const Decimal *typed);

} // namespace tabfunc
