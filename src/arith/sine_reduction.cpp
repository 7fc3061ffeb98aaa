// The reduction of sin x's argument: |x| = k pi/2 + r with |r| <= pi/4.
//
// Below 2^20 the reduction subtracts k pi/2 in three parts in long double
// arithmetic (Cody and Waite's way), with a check that r is not so small
// that the parts are too short. Elsewhere, and where the check fails, it is
// Payne and Hanek's, in integers: |x| 2/pi mod 4 from the bits of 2/pi
// around |x|'s binary point, with integers of at most 64 bits and products
// of two 32-bit words only, as i686 has nothing wider.

#include "arith/sine_reduction.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace tabfunc::sine_detail {

const std::uint32_t two_over_pi[two_over_pi_words] = {
    0x00000000, 0x00000000, 0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041,
    0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E,
    0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B,
    0x1FF897FF, 0xDE05980F, 0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D,
    0x7527BAC7, 0xEBE5F17B, 0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB};

namespace {

using std::uint32_t;
using std::uint64_t;

// floor(2^95 pi/2), the most significant word first.
constexpr uint32_t half_pi[3] = {0xC90FDAA2, 0x2168C234, 0xC4C6628B};

// pi/2 in three parts for moderate arguments: the first two of 44 bits, so
// that their products by an integer below 2^20 are exact in a long double.
constexpr ext half_pi_1 = 0x1.921fb54442cp+0L;
constexpr ext half_pi_2 = 0x1.18469898cc4p-44L;
constexpr ext half_pi_3 = 0x1.1701b839a252049cp-88L;

// The bits of a shifted left by s (0 <= s < 32), filled from the top of b.
constexpr uint32_t funnel(uint32_t a, uint32_t b, int s) {
    return s == 0 ? a : a << s | b >> (32 - s);
}

constexpr uint64_t join(uint32_t hi, uint32_t lo) {
    return uint64_t(hi) << 32 | lo;
}
constexpr uint32_t low(uint64_t v) {
    return uint32_t(v);
}
constexpr uint32_t high(uint64_t v) {
    return uint32_t(v >> 32);
}

// 2^e as a double, for -1022 <= e <= 1023.
double power_of_two(int e) {
    return std::bit_cast<double>(uint64_t(e + 1023) << 52);
}

// The reduction for pi/4 < a < 2^20 where it is cheaper than Payne and
// Hanek's: a - k (half_pi_1 + half_pi_2 + half_pi_3), whose first
// difference is exact (the two terms are within a factor of two) and whose
// second is kept with its rounding error. The three parts are off pi/2 by
// at most 2^-152, the product by half_pi_3 rounds by at most k 2^-151 and
// the sum of the small terms by at most 2^-128 |r| + k 2^-151, so r is off
// by less than k 2^-149 + 2^-128 |r|: relative to r, by at most 2^-75 once
// |r| >= k 2^-74. Below that it answers false, which no double in the
// range makes it do: |r| / k is 2^-72 at the least, at 321307.959 =
// 0x1.39c6fd67805a7p+18.
// Long double arithmetic rounds to 64 bits here: the C runtimes set the x87
// to its full precision (MinGW-w64's as glibc's).
//
// k is the nearest integer to a 2/pi, worked out from a's bits with 2/pi to
// 64 bits (a conversion of a long double to an integer would switch the
// x87's rounding twice): it may be the other neighbour when a 2/pi is within
// 2^-31 of a half-integer, which leaves |r| below pi/4 + 2^-30.
bool reduce_moderate(double a, Reduced &out) {
    const uint64_t bits = std::bit_cast<uint64_t>(a);
    const int e = int(bits >> 52) - 1075; // a = m 2^e, -53 <= e <= -33 here
    const uint64_t m = (bits & 0xFFFFFFFFFFFFF) | uint64_t(1) << 52;
    // 2^-e a 2/pi less at most 3: m floor(2^64 2/pi) / 2^64 without the
    // lowest product and the carry of the next.
    const uint64_t lo_hi = uint64_t(low(m)) * 0xA2F9836E, hi_lo = uint64_t(high(m)) * 0x4E441529;
    const uint64_t scaled = uint64_t(high(m)) * 0xA2F9836E + high(lo_hi) + high(hi_lo) +
                            ((uint64_t(low(lo_hi)) + low(hi_lo)) >> 32);
    const unsigned k = unsigned(((scaled >> (-e - 1)) + 1) >> 1);

    const ext kk = k;
    const ext a1 = a - kk * half_pi_1;
    const ext p2 = kk * half_pi_2;
    const ext s = a1 - p2;
    const ext p2_taken = a1 - s; // what the rounded difference took away
    const ext error = (a1 - (s + p2_taken)) + (p2_taken - p2); // a1 - p2 - s
    const ext t = error - kk * half_pi_3;
    const ext h = s + t;
    if (!(std::fabs(h) >= kk * 0x1p-74L))
        return false;
    out = {h, t - (h - s), k};
    return true;
}

// The reduction for pi/4 < a <= the largest double.
//
// With a = m 2^e (m the 53-bit integer significand), a 2/pi mod 4 needs only
// the bits of 2/pi from 2^(1-e) down: a bit of weight 2^-i with i <= e - 2
// adds a multiple of 4. A window of 192 bits from there, times m, gives
// a 2/pi mod 4 as a fixed-point number with 2 integer bits and 190 fraction
// bits, short by less than m 2^-190 < 2^-137 for the bits the window leaves
// out. The smallest |r| any double has is about 2^-61 (x = 6381956970095103
// 2^797), so the fraction is always known to 75 bits or more.
//
// The products are summed by columns of 32 bits, so that the multiplications
// do not wait for one another's carries.
Reduced reduce_any(double a) {
    const uint64_t bits = std::bit_cast<uint64_t>(a);
    const int biased_exponent = int(bits >> 52); // 1022 to 2046 here
    const uint64_t m = (bits & 0xFFFFFFFFFFFFF) | uint64_t(1) << 52;
    const uint32_t m_hi = high(m), m_lo = low(m);

    // The window starts at the bit of weight 2^(1-e), e = biased_exponent -
    // 1075, which is bit biased_exponent - 1013 of the table.
    const int start = biased_exponent - 1013;
    const uint32_t *t = two_over_pi + start / 32;
    const int shift = start % 32;
    uint32_t w[6]; // the window, the least significant word first
    for (int j = 0; j < 6; ++j)
        w[5 - j] = funnel(t[j], t[j + 1], shift);

    // v = (m w) mod 2^192.
    uint64_t lo_lo[6], hi_lo[5];
    for (int j = 0; j < 6; ++j)
        lo_lo[j] = uint64_t(m_lo) * w[j];
    for (int j = 0; j < 5; ++j)
        hi_lo[j] = uint64_t(m_hi) * w[j];
    uint32_t v[6];
    uint64_t column = low(lo_lo[0]);
    v[0] = low(column);
    for (int c = 1; c < 6; ++c) {
        column = (column >> 32) + low(lo_lo[c]) + high(lo_lo[c - 1]) + low(hi_lo[c - 1]) +
                 (c >= 2 ? high(hi_lo[c - 2]) : 0);
        v[c] = low(column);
    }

    // The nearest multiple of pi/2 is k pi/2 with k = the integer part, plus
    // one if the fraction is 1/2 or more; then r is negative, and its
    // magnitude, 1 - fraction, is taken as the fraction's complement (short
    // by 2^-190). |r| 2/pi = f 2^-190 with f the 189-bit integer left in v.
    const bool r_negative = (v[5] >> 29 & 1) != 0;
    const unsigned k = (v[5] >> 30) + r_negative;
    const uint32_t flip = r_negative ? 0xFFFFFFFF : 0;
    for (int i = 0; i < 6; ++i)
        v[i] ^= flip;
    v[5] &= 0x1FFFFFFF;

    // n = floor(f 2^s), 96 bits. When |r| 2/pi >= 2^-14 the leading 96 bits
    // of v, s = -96, keep 81 bits or more of f; otherwise n starts at f's
    // leading bit.
    uint32_t n[3] = {v[3], v[4], v[5]}; // the least significant word first
    int s = -96;
    if (v[5] < 0x10000) {
        int top = 5;
        while (top > 0 && v[top] == 0)
            --top;
        if (v[top] == 0) // r = 0, not reached by any double: pi/2 is irrational
            return {0, 0, k};
        const int lead_zeros = std::countl_zero(v[top]);
        auto word = [&v](int i) { return i >= 0 ? v[i] : 0u; };
        for (int j = 0; j < 3; ++j)
            n[2 - j] = funnel(word(top - j), word(top - j - 1), lead_zeros);
        s = 32 * (2 - top) + lead_zeros;
    }

    // |r| = f 2^-190 pi/2 = n half_pi 2^(-285-s). The product's words 2 to 5,
    // less what words 0 and 1 would carry into them.
    const uint64_t p02 = uint64_t(n[0]) * half_pi[0], p11 = uint64_t(n[1]) * half_pi[1],
                   p20 = uint64_t(n[2]) * half_pi[2], p01 = uint64_t(n[0]) * half_pi[1],
                   p10 = uint64_t(n[1]) * half_pi[2], p12 = uint64_t(n[1]) * half_pi[0],
                   p21 = uint64_t(n[2]) * half_pi[1], p22 = uint64_t(n[2]) * half_pi[0];
    uint32_t z[4];
    column = uint64_t(low(p02)) + low(p11) + low(p20) + high(p01) + high(p10);
    z[0] = low(column);
    column = (column >> 32) + low(p12) + low(p21) + high(p02) + high(p11) + high(p20);
    z[1] = low(column);
    column = (column >> 32) + low(p22) + high(p12) + high(p21);
    z[2] = low(column);
    z[3] = uint32_t((column >> 32) + high(p22));
    uint64_t r_hi = join(z[3], z[2]), r_lo = join(z[1], z[0]);
    const int lead_zeros = std::countl_zero(r_hi);
    if (lead_zeros > 0) {
        r_hi = r_hi << lead_zeros | r_lo >> (64 - lead_zeros);
        r_lo <<= lead_zeros;
    }
    const int exponent = -157 - s - lead_zeros; // of r_hi as an integer
    const double scale = r_negative ? -power_of_two(exponent) : power_of_two(exponent);
    return {ext(r_hi) * scale, ext(r_lo) * scale * 0x1p-64, k};
}

} // namespace

Reduced reduce(double a) {
    Reduced r;
    if (!(a < 0x1p20 && reduce_moderate(a, r)))
        r = reduce_any(a);
    return r;
}

} // namespace tabfunc::sine_detail
