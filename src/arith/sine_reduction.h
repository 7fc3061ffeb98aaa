// The reduction of sin x's argument by pi/2, shared by the sine's two
// paths (sine.cpp, sine_accurate.cpp). Internal to the arithmetic layer.
#pragma once

#include <cstdint>

namespace tabfunc::sine_detail {

// a = k pi/2 + r with |r| <= pi/4 (and a little more: see sine_reduction.cpp),
// |r| = mantissa 2^exponent, the mantissa a fraction in [1/2, 1) of Words
// 32-bit words, the most significant first.
template <int Words> struct Reduced {
    unsigned k;    // modulo 4 is what matters
    bool negative; // r < 0
    int exponent;
    std::uint32_t mantissa[Words];
};

// For the fast path: |r| to within 2^-90 of itself.
Reduced<3> reduce_short(double a);
// For the accurate path: |r| to within 2^-170 of itself.
Reduced<6> reduce_long(double a);

// Both for 1/2 <= a <= the largest double; NaN and the infinities are
// the caller's.

} // namespace tabfunc::sine_detail
