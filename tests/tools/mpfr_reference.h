// sin x and x³ rounded to the nearest double by MPFR, for the tests of the
// sine and the cube and the tools that make their hard cases and check
// them at length. The caller sets MPFR's exponent range to the double's
// (mpfr_set_emin(-1073), mpfr_set_emax(1024)), so that subnormal results
// are rounded as a double's are.
#pragma once

#include <mpfr.h>

// `exact`, computed with `inexact` as MPFR's ternary value, rounded once to
// a double.
inline double to_nearest_double(mpfr_t exact, int inexact) {
    mpfr_subnormalize(exact, inexact, MPFR_RNDN);
    return mpfr_get_d(exact, MPFR_RNDN);
}

inline double correctly_rounded_sine(double x) {
    mpfr_t t, s;
    mpfr_init2(t, 53);
    mpfr_init2(s, 53);
    mpfr_set_d(t, x, MPFR_RNDN);
    const double v = to_nearest_double(s, mpfr_sin(s, t, MPFR_RNDN));
    mpfr_clear(t);
    mpfr_clear(s);
    return v;
}

// The cube of a 53-bit significand is exact in 160 bits, so one rounding
// of it to 53 bits is the correctly rounded cube.
inline double correctly_rounded_cube(double x) {
    mpfr_t t, c;
    mpfr_init2(t, 160);
    mpfr_init2(c, 53);
    mpfr_set_d(t, x, MPFR_RNDN);
    mpfr_mul_d(t, t, x, MPFR_RNDN); // exact: 106 bits
    const double v = to_nearest_double(c, mpfr_mul_d(c, t, x, MPFR_RNDN));
    mpfr_clear(t);
    mpfr_clear(c);
    return v;
}
