// The reduction of sin x's argument by pi/2, shared by the sine's two
// paths (sine.cpp, sine_accurate.cpp). Internal to the arithmetic layer.
#pragma once

#include <cstdint>

namespace tabfunc::sine_detail {

// a = k pi/2 + r with |r| <= pi/4 + 2^-30: for the fast path, |r| = hi +
// lo with |lo| at most half an ulp of hi, to within 2^-78 of itself.
struct Pair {
    double hi, lo;
    unsigned k;    // modulo 4 is what matters
    bool negative; // r < 0
};
Pair reduce_short(double a);

// The same for the accurate path: |r| = mantissa 2^exponent, the mantissa
// a fraction in [1/2, 1) of Words 32-bit words, the most significant
// first, to within 2^-185 of itself.
template <int Words> struct Reduced {
    unsigned k;
    bool negative;
    int exponent;
    std::uint32_t mantissa[Words];
};
Reduced<6> reduce_long(double a);

// Both for 1/2 <= a <= the largest double; NaN and the infinities are
// the caller's.

} // namespace tabfunc::sine_detail
