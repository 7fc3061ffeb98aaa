// sin x as the program tabulates it.
//
// The table prints six significant digits of sin x at any double the grid
// reaches, so sin must be right to within one ulp for every finite double,
// however large, and however close it lies to a multiple of pi/2. Not every
// C library's sin is. Hence two definitions of `sine`, one chosen when the
// build is configured:
// - sine_platform.cpp returns the C library's sin, for libraries whose sin
//   is within one ulp everywhere (glibc's, correctly rounded in practice);
// - sine_reduced.cpp reduces the argument by pi/2 itself, exactly, and asks
//   the C library only for sin and cos on [-pi/4, pi/4], for libraries whose
//   sin goes wrong beyond (MinGW-w64's reduces with the x87's 66-bit pi and
//   gives 0.462613 for sin 1e22, whose value is -0.852201).
#pragma once

#include <cstdint>

namespace tabfunc {

// sin x within one ulp for every double, almost always correctly rounded;
// NaN for NaN and for the infinities; x itself (zero with its sign) for
// |x| < 2^-26.
double sine(double x);

namespace sine_detail {

// The bits of 2/pi that sine_reduced.cpp reduces with: the 1280-bit integer
// floor(2^1216 * 2/pi), 32 bits to a word, the most significant first. Its
// first 64 bits are zero, so that the window of bits an argument below 2^54
// reads needs no case of its own. Only sine_reduced.cpp defines it; a test
// checks it against an independent computation of 2/pi.
inline constexpr int two_over_pi_words = 40;
extern const std::uint32_t two_over_pi[two_over_pi_words];

} // namespace sine_detail

} // namespace tabfunc
