// The sine's accurate path: sin x to within 2^-183 of itself, then rounded
// once. Slow (about a microsecond) and rare: the fast path comes here for
// about one argument in 1030 (sine.cpp says over what this was measured).
//
// 1. |x| <= pi/4 is its own reduced argument r; beyond, |x| = k pi/2 + r
//    by the long reduction of sine_reduction.cpp, to within 2^-185 of r.
// 2. With |r| = M 2^E, M in [1/2, 1), and z = r^2:
//      sin |r| = M 2^E S(z), S(z) = sum over j of (-z)^j / (2j + 1)!,
//      cos r   = C(z),       C(z) = sum over j of (-z)^j / (2j)!,
//    by Horner's rule, in fixed point with 192 fraction bits.
// 3. The result rounded once to nearest, with its sign.
//
// The error of step 2: z <= (pi/4)^2 < 0.617 is short by less than 2^-191
// (M^2 truncated, then its shift). Each of the 22 Horner steps T <- b_j -
// z T, with b_j = 1/(2j + 1)! or 1/(2j)!, takes b_j short by less than
// 2^-191, truncates the product by less than 2^-192, and multiplies the
// error it was given by z, so the sum is off by less than (3 2^-192 +
// 2^-191/6) / (1 - 0.617) < 2^-189; the terms left out, z^23 / 46! and
// z^23 / 47!, are below 2^-200. sin takes one more truncated product, by M;
// as S(z) and M S(z) exceed 0.45 and C(z) exceeds 0.7, the result is within
// 2^-187 of itself, and within 2^-183 once the error of r is carried
// through (|sin'| <= 1, and |r| / sin |r| <= 1.12, |r| tan |r| <= 0.79).
//
// Step 3 rounds the computed value, which decides the exact one: the
// published searches for the doubles whose sine is hardest to round found
// none whose sine lies closer to a midpoint between two doubles than 2^-108
// of itself (the closest in tests/data/sin-hard-cases.txt, at
// 0x1.55a1feaa926f1p-16, is 2^-107.4 away), far beyond 2^-183. None lies on
// one: the sine of a nonzero rational number is irrational.
#include "arith/sine_accurate.h"
#include "compat/std_compat.h"

#include "arith/sine_reduction.h"
#include "arith/words.h"

#include <array>
#include <bit>
#include <cstdint>

namespace tabfunc::sine_detail {

namespace {

using std::uint32_t;
using std::uint64_t;
using words::low;

constexpr int fraction_words = 6;
constexpr int fixed_words = 1 + fraction_words;
constexpr int terms = 22;

// A number in [0, 2) in fixed point: w[0] its integer part, w[1] to w[6]
// its fraction, the most significant first.
struct Fixed {
    uint32_t w[fixed_words] = {};
};

// a b, truncated to 192 fraction bits.
Fixed product(const Fixed &a, const Fixed &b) {
    uint32_t full[2 * fixed_words] = {}; // a b 2^384, the least significant word first
    for (int i = 0; i < fixed_words; ++i) {
        const uint64_t ai = a.w[fixed_words - 1 - i];
        uint64_t carry = 0;
        for (int j = 0; j < fixed_words; ++j) {
            const uint64_t sum = ai * b.w[fixed_words - 1 - j] + full[i + j] + carry;
            full[i + j] = low(sum);
            carry = sum >> 32;
        }
        full[i + fixed_words] = low(carry);
    }
    // Its words 6 to 12 are a b 2^192: the fraction, then the integer part.
    Fixed r;
    for (int k = 0; k < fixed_words; ++k)
        r.w[k] = full[2 * fixed_words - 2 - k];
    return r;
}

// a / d, truncated.
constexpr Fixed quotient(Fixed a, uint32_t d) {
    uint64_t rest = 0;
    for (uint32_t &word : a.w) {
        const uint64_t dividend = rest << 32 | word;
        word = low(dividend / d);
        rest = dividend % d;
    }
    return a;
}

// 1/n! for 0 <= n <= 45, each short by less than 2^-191: every quotient
// truncates by less than 2^-192, and the next divides what was lost.
constexpr int factorials = 2 * terms + 2;
constexpr auto inverse_factorial = [] {
    std::array<Fixed, factorials> f{};
    f[0].w[0] = 1;
    for (int n = 1; n < factorials; ++n)
        f[n] = quotient(f[n - 1], static_cast<uint32_t>(n));
    return f;
}();

// a - b, for b <= a.
Fixed difference(const Fixed &a, const Fixed &b) {
    Fixed r;
    uint32_t borrow = 0;
    for (int k = fixed_words - 1; k >= 0; --k) {
        const uint64_t subtrahend = uint64_t{b.w[k]} + borrow;
        borrow = subtrahend > a.w[k] ? 1 : 0;
        r.w[k] = low((a.w[k] | uint64_t{borrow} << 32) - subtrahend);
    }
    return r;
}

// a 2^-s, truncated, s >= 0.
Fixed shifted_right(const Fixed &a, int s) {
    Fixed r;
    const int whole = s / 32, bits = s % 32;
    for (int k = fixed_words - 1; k >= whole; --k) {
        const uint32_t here = a.w[k - whole];
        const uint32_t above = k - whole - 1 >= 0 ? a.w[k - whole - 1] : 0;
        r.w[k] = bits == 0 ? here : here >> bits | above << (32 - bits);
    }
    return r;
}

// S(z) (odd) or C(z), by Horner's rule from the term z^22: with b_j the
// coefficient 1/(2j + 1)! or 1/(2j)!, T <- b_j - z T, which stays positive
// as z b_(j+1) < b_j.
Fixed series(const Fixed &z, bool odd) {
    const int offset = odd ? 1 : 0;
    Fixed t = inverse_factorial[2 * terms + offset];
    for (int j = terms - 1; j >= 0; --j)
        t = difference(inverse_factorial[2 * j + offset], product(z, t));
    return t;
}

// v 2^e rounded to the nearest double, for v >= 1/4 and a normal result.
double rounded(const Fixed &v, int e) {
    // b: v's leading bit, counted from the top bit of w[0], whose weight is
    // 2^31.
    int b = 0;
    while (v.w[b / 32] == 0)
        b += 32;
    b += std::countl_zero(v.w[b / 32]);
    // The 64 bits from there; the first 54 are kept, the last of them the
    // rounding bit.
    const int i = b / 32, offset = b % 32;
    const uint64_t top = uint64_t{v.w[i]} << 32 | v.w[i + 1];
    const uint64_t window = offset == 0 ? top : top << offset | v.w[i + 2] >> (32 - offset);
    uint64_t q = ((window >> 10) + 1) >> 1; // 53 bits, or 2^53 after a carry
    int exponent = 31 - b + e;              // of the leading bit
    if (q >> 53 != 0) {
        q >>= 1;
        ++exponent;
    }
    return tabfunc::bit_cast<double>(static_cast<uint64_t>(exponent + 1023) << 52 |
                                     (q & 0xFFFFFFFFFFFFF));
}

} // namespace

double accurate_sine(double x) {
    const uint64_t bits = tabfunc::bit_cast<uint64_t>(x);
    const bool x_negative = bits >> 63 != 0;
    const double a = tabfunc::bit_cast<double>(bits & 0x7FFFFFFFFFFFFFFF);

    // Step 1: M and E of |r|, k and r's sign.
    Fixed m;
    int e;
    unsigned k = 0;
    bool r_negative = false;
    if (a <= 0x1.921fb54442d18p-1) { // the largest double below pi/4
        const uint64_t significand = (bits & 0xFFFFFFFFFFFFF) | uint64_t{1} << 52;
        m.w[1] = static_cast<uint32_t>(significand >> 21);
        m.w[2] = static_cast<uint32_t>(significand << 11);
        e = static_cast<int>(bits >> 52 & 0x7FF) - 1022;
    } else {
        const Reduced<fraction_words> r = reduce_long(a);
        for (int j = 0; j < fraction_words; ++j)
            m.w[1 + j] = r.mantissa[j];
        e = r.exponent;
        k = r.k;
        r_negative = r.negative;
    }

    // Step 2; E <= 0, as |r| < 1.
    const Fixed z = shifted_right(product(m, m), -2 * e);
    const bool odd = (k & 1) == 0;
    const double y = odd ? rounded(product(m, series(z, true)), e) : rounded(series(z, false), 0);

    // Step 3: sin x = +-sin r for even k, +-cos r for odd k.
    const bool negative = (x_negative != ((k & 2) != 0)) != (odd && r_negative);
    return negative ? -y : y;
}

} // namespace tabfunc::sine_detail
