// sin x for C libraries whose sin is accurate only near zero (MinGW-w64's).
//
// Their sin reduces a large argument by pi/2 with a pi of 66 bits, so the
// reduced argument, and with it the result, loses all meaning once the
// argument is large or close to a multiple of pi/2. Their sin and cos are
// within one ulp on [-pi/4, pi/4], where they reduce nothing, and so are
// sinl and cosl, which on x86 give 64-bit significands. So the argument is
// reduced here, exactly: |x| = k pi/2 + r with |r| <= pi/4, r known to far
// more than 64 bits; then sinl or cosl of r's first 64 bits, plus the
// first-order term of the rest, is rounded once to double.

#include "arith/sine.h"

#include "arith/sine_reduction.h"

#include <cmath>
#include <limits>

static_assert(std::numeric_limits<long double>::digits >= 64,
              "the reduced sine rounds 64-bit sinl and cosl results to double");

namespace tabfunc {

namespace {

using sine_detail::ext;
using sine_detail::Reduced;

// The largest double not above pi/4: up to it the library's sin is used as
// it is.
constexpr double quarter_pi = 0x1.921fb54442d18p-1;

// v rounded to double. It is stored because i686 keeps doubles in x87
// registers with 64-bit significands, and a conversion may not round.
double to_double(ext v) {
    volatile double stored = double(v);
    return stored;
}

// hi + lo rounded to double once, for |lo| < 2^-60 |hi|. Their long double
// sum rounded to double is rounded twice: wrong when the first rounding
// lands halfway between two doubles and the exact sum lies beyond.
double rounded(ext hi, ext lo) {
    const ext y = hi + lo;
    const double d = to_double(y);
    const ext half = y - d; // exact; half an ulp if y is halfway
    const ext other = d + 2 * half;
    if (half == 0 || to_double(other) != other)
        return d;
    const ext rest = (hi - y) + lo; // hi + lo - y, exactly
    return rest != 0 && (rest > 0) == (half > 0) ? to_double(other) : d;
}

// sin x from its reduction: sin(h + l) = sin h + l cos h and cos(h + l) =
// cos h - l sin h to well below the last bit of a long double; in the term
// of l, two terms of the series of cos h or sin h are enough.
double sine_of_reduced(const Reduced &r, bool x_negative) {
    const ext h = r.h, l = r.l, h2 = h * h;
    const double y = (r.k & 1) == 0 ? rounded(std::sin(h), l * (1 - h2 * 0.5))
                                    : rounded(std::cos(h), -(l * h * (1 - h2 * (1 / 6.0))));
    return x_negative != ((r.k & 2) != 0) ? -y : y;
}

} // namespace

double sine(double x) {
    const double a = std::fabs(x);
    if (a <= quarter_pi)
        // Below 2^-26, sin x rounds to x: x^3/6 is less than two thirds of
        // half an ulp of x. Zeros keep their sign.
        return a < 0x1p-26 ? x : std::sin(x);
    if (!(a <= std::numeric_limits<double>::max()))
        return x - x; // NaN for NaN and for the infinities
    return sine_of_reduced(sine_detail::reduce(a), std::signbit(x));
}

} // namespace tabfunc
