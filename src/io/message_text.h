// The words of messages, written once for every message of both
// programs: how a text the user gave is shown, how a number is named
// beside the text it was typed as, and a count of points.
#pragma once

#include <string>
#include <string_view>

namespace tabfunc {

// A text from outside (a typed answer, an argument, a file name, a line of
// a file, another program's words) as a message shows it, so that the
// message stays one readable line:
// - control characters (below 0x20, and 0x7f) as \xNN;
// - a text of more than 40 bytes cut to its first 32, followed by
//   "... (N characters)";
// - everything else, UTF-8 included, as it is.
std::string quoted(std::string_view text);

// The same without cutting, for a text whose end matters as much as its
// start (another program's message): control characters as \xNN.
std::string escaped(std::string_view text);

// "1 point", "0 points", "3 points".
std::string points_text(long long n);

// A number in a message: the shortest text of `value`, or, when the text
// typed is another number than that, the text typed followed by
// " (read as <value>)". An empty `typed` names the value alone.
std::string as_typed(double value, std::string_view typed);

// "<what> is <value>", or "<what>, <typed>, reads as <value>" when the text
// typed is another number than the value's shortest text (1e-4950 reads as
// 0). Text that differs only in spelling (0.50, +1, 1e0) is the same number.
std::string answer_is(std::string_view what, double value, std::string_view typed);

// True when the two decimal texts name the same number exactly, zero's
// sign included ("0.50" and "5e-1"; not "0" and "-0").
bool same_decimal(std::string_view a, std::string_view b);

} // namespace tabfunc
