// x cubed as the program tabulates it: the exact cube of x rounded once to
// the nearest double, ties to even, which is what pow(x, 3) is meant to
// return and not every C library's pow does (the 64-bit MinGW-w64
// runtime's is one ulp off for some x, glibc's now and then). Two
// definitions, one chosen when the build is configured (TABFUNC_CUBE):
// - cube_exact.cpp works the cube out in integers (the default);
// - cube_platform.cpp returns the C library's pow(x, 3).
#pragma once

namespace tabfunc {

// x³ rounded once:
// - NaN for NaN; infinities and zeros keep their sign (-0 gives -0);
// - infinity of x's sign where |x³| rounds beyond the largest double;
// - a subnormal or zero where it rounds below the smallest normal double,
//   rounded once there too.
double cube(double x);

} // namespace tabfunc
