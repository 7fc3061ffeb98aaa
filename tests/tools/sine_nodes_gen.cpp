// Writes the table of the sine's fast path (src/arith/sine.cpp): sin and
// cos of i/128 for i from 0 to 301, each as a double and the double
// nearest to what it leaves, from MPFR; then the upper halves of the two
// doubles, as Veltkamp's split makes them, for Dekker's product.
//   build/tests/sine_nodes_gen > nodes.txt   (the rows of `nodes`)
#include <mpfr.h>

#include <cstdio>

namespace {

// v as hi + lo: hi the double nearest v, lo the double nearest v - hi.
void split(mpfr_t v, double &hi, double &lo) {
    mpfr_t rest;
    mpfr_init2(rest, 400);
    hi = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(rest, v, hi, MPFR_RNDN);
    lo = mpfr_get_d(rest, MPFR_RNDN);
    mpfr_clear(rest);
}

// The upper 26 bits of a, as Veltkamp's split with 2^27 + 1 leaves them.
double upper(double a) {
    volatile double c = 0x1.0000002p+27 * a;
    volatile double d = c - a;
    return c - d;
}

} // namespace

int main() {
    mpfr_t x, s, c;
    mpfr_inits2(400, x, s, c, static_cast<mpfr_ptr>(nullptr));
    for (int i = 0; i <= 301; ++i) {
        mpfr_set_ui(x, static_cast<unsigned long>(i), MPFR_RNDN);
        mpfr_div_2ui(x, x, 7, MPFR_RNDN);
        mpfr_sin_cos(s, c, x, MPFR_RNDN);
        double s_hi, s_lo, c_hi, c_lo;
        split(s, s_hi, s_lo);
        split(c, c_hi, c_lo);
        std::printf("    {%a, %a, %a, %a, %a, %a},\n", s_hi, s_lo, c_hi, c_lo, upper(s_hi),
                    upper(c_hi));
    }
    mpfr_clears(x, s, c, static_cast<mpfr_ptr>(nullptr));
}
