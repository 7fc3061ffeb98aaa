// The reduction of sin x's argument by pi/2, for the sine that does not
// trust the C library's own (sine_reduced.cpp). Internal to the arithmetic
// layer; a test checks the table of 2/pi against an independent
// computation.
#pragma once

#include <cstdint>

namespace tabfunc::sine_detail {

using ext = long double;

// |x| = k pi/2 + r with |r| <= pi/4 (a little more for moderate arguments),
// r = h + l, |l| < 2^-63 |h|.
struct Reduced {
    ext h, l;
    unsigned k;
};

// The reduction of a, pi/4 < a <= the largest double: Cody and Waite's
// below 2^20 where it is exact enough, Payne and Hanek's otherwise.
Reduced reduce(double a);

// The bits of 2/pi that the reduction works with: the 1280-bit integer
// floor(2^1216 * 2/pi), 32 bits to a word, the most significant first. Its
// first 64 bits are zero, so that the window of bits an argument below 2^54
// reads needs no case of its own.
inline constexpr int two_over_pi_words = 40;
extern const std::uint32_t two_over_pi[two_over_pi_words];

} // namespace tabfunc::sine_detail
