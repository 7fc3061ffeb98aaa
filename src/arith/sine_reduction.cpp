// The reduction of sin x's argument: a = k pi/2 + r with |r| <= pi/4.
//
// Below 2^20 the fast path's reduction is Cody and Waite's, in double
// arithmetic: r = a - k p1 - k p2 - k p3 with pi/2 = p1 + p2 + p3 to within
// 2^-122, p1 and p2 of 33 bits so that their products by k < 2^20 are exact.
// a - k p1 is exact too (the two are within a factor of two), the second
// difference is kept with its error, and the third product and the last sum
// round by at most 2^-101.6 each: r is off by less than 2^-100.4, which is
// 2^-78.4 of itself once |r| >= 2^-22. Below that, and from 2^20 on, it
// takes the way the accurate path always takes, after Payne and Hanek, in
// integers only, so that every target gets the same bits (i686 and
// WebAssembly included, with products of two 32-bit words at most):
//
// 1. a = m 2^e with m the 53-bit integer significand. a 2/pi mod 4 needs
//    only the bits of 2/pi from 2^(1-e) down: a bit of weight 2^-i with
//    i <= e - 2 adds a multiple of 4 to the product.
// 2. A window of W words of those bits, times m, gives a 2/pi mod 4 as a
//    fixed-point number V with 2 integer bits and 32 W - 2 fraction bits.
//    The bits below the window would add less than m < 2^53 units of V's
//    last bit.
// 3. k is the nearest integer: the integer bits, plus one when the
//    fraction is 1/2 or more, in which case r is negative and |r| 2/pi is
//    the fraction's complement (short by one unit).
// 4. |r| 2/pi is normalized to K words, and multiplied by pi/2 to K words.
//
// The error, relative to |r|: the smallest |r| 2/pi of any double is about
// 2^-61.6 (x = 6381956970095103 2^797 lies within 2^-60.9 of a multiple of
// pi/2), so the 2^54 units that steps 2 and 3 may lose are at most
// 2^(117.6 - 32 W) of it; the truncations of step 4 add less than 2^(3 - 32 K).
// With W = 7 and K = 3 that is below 2^-90 (the fast path's hi + lo holds
// the mantissa's 96 bits exactly), with W = 10 and K = 6 below 2^-185.
#include "arith/sine_reduction.h"
#include "compat/std_compat.h"

#include "arith/words.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace tabfunc::sine_detail {

namespace {

using std::uint32_t;
using std::uint64_t;
using words::funnel;
using words::high;
using words::low;

// floor(2^1408 2/pi) less its two leading zero words: the words of 2/pi's
// fraction, 32 bits to a word, the most significant first. The two leading
// zero words let the window of an argument below 2^54 read the table with
// no case of its own.
constexpr uint32_t two_over_pi[46] = {
    0x00000000, 0x00000000, 0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041,
    0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E,
    0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B,
    0x1FF897FF, 0xDE05980F, 0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D,
    0x7527BAC7, 0xEBE5F17B, 0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB,
    0xF0CFBC20, 0x9AF4361D, 0xA9E39161, 0x5EE61B08, 0x6599855F, 0x14A06840};

// floor(2^192 pi/4), the most significant word first: pi/2 is twice it.
constexpr uint32_t quarter_pi[6] = {0xC90FDAA2, 0x2168C234, 0xC4C6628B,
                                    0x80DC1CD1, 0x29024E08, 0x8A67CC74};

template <int W, int K> Reduced<K> reduce(double a) {
    static_assert(W >= K + 1 && K >= 2);
    const uint64_t bits = tabfunc::bit_cast<uint64_t>(a);
    const int biased_exponent = static_cast<int>(bits >> 52); // 1022 to 2046 here
    const uint64_t m = (bits & 0xFFFFFFFFFFFFF) | uint64_t{1} << 52;
    const uint32_t m_hi = high(m), m_lo = low(m);

    // Step 1: the window starts at the bit of weight 2^(1-e), e =
    // biased_exponent - 1075, which is bit biased_exponent - 1013 of the
    // table.
    const int start = biased_exponent - 1013;
    const uint32_t *t = two_over_pi + start / 32;
    const int shift = start % 32;
    uint32_t w[W]; // the least significant word first
    for (int j = 0; j < W; ++j)
        w[W - 1 - j] = funnel(t[j], t[j + 1], shift);

    // Step 2: V = (m w) mod 2^(32 W), summed by columns of 32 bits, so that
    // the multiplications do not wait for one another's carries.
    uint64_t lo_lo[W], hi_lo[W - 1];
    for (int j = 0; j < W; ++j)
        lo_lo[j] = static_cast<uint64_t>(m_lo) * w[j];
    for (int j = 0; j < W - 1; ++j)
        hi_lo[j] = static_cast<uint64_t>(m_hi) * w[j];
    uint32_t v[W];
    uint64_t column = low(lo_lo[0]);
    v[0] = low(column);
    for (int c = 1; c < W; ++c) {
        column = (column >> 32) + low(lo_lo[c]) + high(lo_lo[c - 1]) + low(hi_lo[c - 1]) +
                 (c >= 2 ? high(hi_lo[c - 2]) : 0);
        v[c] = low(column);
    }

    // Step 3.
    Reduced<K> out{};
    out.negative = (v[W - 1] >> 29 & 1) != 0;
    out.k = (v[W - 1] >> 30) + (out.negative ? 1 : 0);
    const uint32_t flip = out.negative ? 0xFFFFFFFF : 0;
    for (int i = 0; i < W; ++i)
        v[i] ^= flip;
    v[W - 1] &= 0x1FFFFFFF;

    // Step 4: n = |r| 2/pi's leading K words, from its leading bit, which
    // is bit p of V.
    int top = W - 1;
    while (top > 0 && v[top] == 0)
        --top;
    if (v[top] == 0) // r = 0: no double does it, pi/2 being irrational
        return out;
    const int lead = std::countl_zero(v[top]);
    const int p = 32 * top + 31 - lead;
    const auto word = [&v](int i) { return i >= 0 ? v[i] : 0u; };
    uint32_t n[K]; // the least significant word first
    for (int j = 0; j < K; ++j)
        n[K - 1 - j] = funnel(word(top - j), word(top - j - 1), lead);

    // |r| = n pi/2 2^(p - 32 K + 3 - 32 W) = (n q) 2^(p + 4 - 64 K - 32 W)
    // with q = floor(2^(32 K) pi/4); n q lies in [2^(64 K - 2), 2^(64 K)).
    uint32_t q[K];
    for (int j = 0; j < K; ++j)
        q[j] = quarter_pi[K - 1 - j];
    uint32_t product[2 * K] = {};
    for (int i = 0; i < K; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < K; ++j) {
            const uint64_t sum = uint64_t{n[i]} * q[j] + product[i + j] + carry;
            product[i + j] = low(sum);
            carry = high(sum);
        }
        product[i + K] = low(carry);
    }
    const int product_lead = product[2 * K - 1] >> 31 ? 0 : 1;
    for (int j = 0; j < K; ++j)
        out.mantissa[j] = funnel(product[2 * K - 1 - j], product[2 * K - 2 - j], product_lead);
    out.exponent = p + 4 - 32 * W - product_lead;
    return out;
}

// Cody and Waite's reduction, for pi/4 < a < 2^20; false where |r| < 2^-22.
bool reduce_moderate(double a, Pair &out) {
    constexpr double inverse_half_pi = 0x1.45f306dc9c883p-1;
    constexpr double p1 = 0x1.921fb544p+0, p2 = 0x1.0b4611a6p-34, p3 = 0x1.3198a2e037073p-69;
    // The nearest integer to a 2/pi, or, within 2^-32 of a half-integer,
    // its neighbour: |r| stays within pi/4 + 2^-30.
    const double k = (a * inverse_half_pi + 0x1.8p+52) - 0x1.8p+52;
    const double r1 = a - k * p1;
    const double q2 = k * p2;
    const double r2 = r1 - q2;
    const double taken = r1 - r2; // the exact error of r2, by Knuth's TwoSum
    const double e2 = (r1 - (r2 + taken)) + (taken - q2);
    if (std::fabs(r2) < 0x1p-22)
        return false;
    double hi = r2 + (e2 - k * p3);
    double lo = (e2 - k * p3) - (hi - r2); // Fast2Sum: |r2| > |e2 - k p3|
    out.k = static_cast<unsigned>(k);
    out.negative = hi < 0;
    if (out.negative) {
        hi = -hi;
        lo = -lo;
    }
    out.hi = hi;
    out.lo = lo;
    return true;
}

// 2^e as a double, for -1022 <= e <= 1023.
double power_of_two(int e) {
    return tabfunc::bit_cast<double>(static_cast<uint64_t>(e + 1023) << 52);
}

} // namespace

Pair reduce_short(double a) {
    Pair out;
    if (a < 0x1p20 && reduce_moderate(a, out))
        return out;
    const Reduced<3> r = reduce<7, 3>(a);
    // The mantissa's first 53 bits and its other 43, then their sum
    // normalized by Fast2Sum.
    const uint64_t top = uint64_t{r.mantissa[0]} << 21 | r.mantissa[1] >> 11;
    const uint64_t rest = (uint64_t{r.mantissa[1]} & 0x7FF) << 32 | r.mantissa[2];
    const double hi =
        static_cast<double>(static_cast<std::int64_t>(top)) * power_of_two(r.exponent - 53);
    const double lo =
        static_cast<double>(static_cast<std::int64_t>(rest)) * power_of_two(r.exponent - 96);
    out.hi = hi + lo;
    out.lo = lo - (out.hi - hi);
    out.k = r.k;
    out.negative = r.negative;
    return out;
}

Reduced<6> reduce_long(double a) {
    return reduce<10, 6>(a);
}

} // namespace tabfunc::sine_detail
