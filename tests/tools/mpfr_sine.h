// sin x rounded to the nearest double by MPFR, for the sine's tests and the
// tool that makes their table. The caller sets MPFR's exponent range to the
// double's, so that subnormal results are rounded as a double's are.
#pragma once

#include <mpfr.h>

inline double correctly_rounded_sine(double x) {
    mpfr_t t, s;
    mpfr_init2(t, 53);
    mpfr_init2(s, 53);
    mpfr_set_d(t, x, MPFR_RNDN);
    const int inexact = mpfr_sin(s, t, MPFR_RNDN);
    mpfr_subnormalize(s, inexact, MPFR_RNDN);
    const double v = mpfr_get_d(s, MPFR_RNDN);
    mpfr_clear(t);
    mpfr_clear(s);
    return v;
}
