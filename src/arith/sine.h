// sin x as the program tabulates it.
//
// The table prints six significant digits of sin x at any double the grid
// reaches, however large, and however close it lies to a multiple of pi/2.
// Not every C library's sin gets them right. Hence two definitions of
// `sine`, one chosen when the build is configured (TABFUNC_REDUCE_SINE):
// - sine_platform.cpp returns the C library's sin, for libraries whose sin
//   gives those digits for every double: glibc's is correctly rounded for
//   all but about one double in a thousand, and off by more than one ulp
//   only at a few doubles extremely close to multiples of pi/2 (up to 2857
//   ulp at 12 of the 626 hard arguments of the tests), none of which moves
//   a printed digit;
// - sine_reduced.cpp reduces the argument by pi/2 itself, exactly
//   (sine_reduction.cpp), and asks the C library only for sin and cos on
//   [-pi/4, pi/4], for libraries whose sin goes wrong beyond (MinGW-w64's
//   reduces with the x87's 66-bit pi and gives 0.462613 for sin 1e22,
//   whose value is -0.852201).
#pragma once

namespace tabfunc {

// sin x, almost always correctly rounded:
// - NaN for NaN and for the infinities;
// - x itself (zero with its sign) for |x| < 2^-26;
// - otherwise as the definition chosen gives it (above).
double sine(double x);

} // namespace tabfunc
