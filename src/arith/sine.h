// sin x as the program tabulates it: rounded correctly to the nearest
// double, by the program itself (sine.cpp), so that every build prints
// the same digits whatever its C library's sin gives. A build configured
// with -DTABFUNC_SINE=libm takes the C library's sin instead
// (sine_libm.cpp).
#pragma once

namespace tabfunc {

// sin x rounded to nearest:
// - NaN for NaN and for the infinities;
// - x itself for |x| < 2^-26, zeros with their sign and subnormals
//   included, as that is sin x rounded;
// - otherwise the double nearest to sin x, with x in radians, however
//   large, and however close to a multiple of pi/2.
double sine(double x);

} // namespace tabfunc
