// x³ rounded to the nearest double by MPFR, for the cube's tests and its
// exhaustive check: the cube of a 53-bit significand is exact in 160
// bits, so one rounding of it to 53 bits, with the double's exponent
// range, is the correctly rounded cube. The caller sets MPFR's exponent
// range to the double's (mpfr_set_emin(-1073), mpfr_set_emax(1024)).
#pragma once

#include <mpfr.h>

inline double correctly_rounded_cube(double x) {
    mpfr_t t, c;
    mpfr_init2(t, 160);
    mpfr_init2(c, 53);
    mpfr_set_d(t, x, MPFR_RNDN);
    mpfr_mul_d(t, t, x, MPFR_RNDN); // exact: 106 bits
    const int inexact = mpfr_mul_d(c, t, x, MPFR_RNDN);
    mpfr_subnormalize(c, inexact, MPFR_RNDN);
    const double v = mpfr_get_d(c, MPFR_RNDN);
    mpfr_clear(t);
    mpfr_clear(c);
    return v;
}
