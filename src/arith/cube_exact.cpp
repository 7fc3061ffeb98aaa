// x³ worked out exactly in integers and rounded once.
//
// 1. Special values (NaN, the infinities, the zeros) go back as pow gives
//    them.
// 2. |x| is m 2^e with m an integer below 2^53 (a subnormal's m is
//    smaller), so |x|³ is M 2^(3e) with M = m³, an integer of at most 159
//    bits, made exactly in three 64-bit words.
// 3. The double's exponent decides how many of M's bits are kept: 53 for a
//    normal result, fewer below the normal range, none far below it.
// 4. The bits dropped round the kept ones to nearest, a tie to even; a
//    carry out of the kept bits moves the exponent up.
// 5. Beyond the largest double the result is infinity; the bits of the
//    rest are put together directly, with x's sign.
// The common case, a normal x with a normal cube, takes the same steps
// inline, knowing where the kept bits lie; the rest goes out of line.
#include "arith/cube.h"
#include "compat/std_compat.h"

#include <bit>
#include <cstdint>

namespace tabfunc {

namespace {

using std::uint32_t;
using std::uint64_t;

// A 192-bit integer, its least significant word first.
struct Wide {
    uint64_t w[3] = {0, 0, 0};
};

// The 128-bit product of a and b as high and low words: one instruction
// where the compiler has a 128-bit type, from 32-bit halves elsewhere.
void multiply(uint64_t a, uint64_t b, uint64_t &hi, uint64_t &lo) {
#if TABFUNC_HAVE_INT128
    __extension__ typedef unsigned __int128 u128;
    const u128 p = static_cast<u128>(a) * b;
    hi = static_cast<uint64_t>(p >> 64);
    lo = static_cast<uint64_t>(p);
#else
    const uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
    lo = (middle << 32) | (p00 & 0xFFFFFFFF);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
#endif
}

// m³ for m below 2^53.
Wide cubed(uint64_t m) {
    uint64_t sq_hi, sq_lo; // m² below 2^106
    multiply(m, m, sq_hi, sq_lo);
    uint64_t lo_hi, lo_lo, hi_hi, hi_lo;
    multiply(sq_lo, m, lo_hi, lo_lo);
    multiply(sq_hi, m, hi_hi, hi_lo);
    Wide r;
    r.w[0] = lo_lo;
    r.w[1] = lo_hi + hi_lo;
    r.w[2] = hi_hi + (r.w[1] < lo_hi ? 1 : 0);
    return r;
}

int bit_length(const Wide &v) {
    for (int i = 2; i >= 0; --i)
        if (v.w[i] != 0)
            return 64 * i + 64 - std::countl_zero(v.w[i]);
    return 0;
}

// Bit number `i` of v.
bool bit(const Wide &v, int i) {
    return (v.w[i / 64] >> (i % 64)) & 1;
}

// v >> s as a 64-bit value, for results below 2^64.
uint64_t shifted(const Wide &v, int s) {
    if (s >= 192)
        return 0;
    const int word = s / 64, offset = s % 64;
    uint64_t r = v.w[word] >> offset;
    if (offset != 0 && word + 1 < 3)
        r |= v.w[word + 1] << (64 - offset);
    return r;
}

// True when any of v's bits below bit `s` is set.
bool any_below(const Wide &v, int s) {
    for (int i = 0; i < 3 && 64 * i < s; ++i) {
        const int top = s - 64 * i;
        const uint64_t mask = top >= 64 ? ~uint64_t{0} : (uint64_t{1} << top) - 1;
        if (v.w[i] & mask)
            return true;
    }
    return false;
}

// The cube of m 2^e rounded once, with `sign`, wherever it falls: the
// subnormals and beyond the doubles included. Kept out of line, so that
// the common case needs few registers.
[[gnu::noinline]] double rounded_cube(uint64_t m, int e, uint64_t sign) {
    const Wide big = cubed(m);
    const int length = bit_length(big);
    // |x|³ lies in [2^top, 2^(top + 1)).
    const long top = 3L * e + length - 1;
    if (top > 1023)
        return tabfunc::bit_cast<double>(sign | (uint64_t{0x7FF} << 52));

    // Bits kept: 53 in the normal range, those above 2^-1074 below it.
    const long kept = top >= -1022 ? 53 : top + 1075;
    if (kept < 0)
        return tabfunc::bit_cast<double>(sign); // below half the smallest subnormal
    const int dropped = static_cast<int>(length - kept);
    uint64_t q = shifted(big, dropped);
    if (dropped > 0 && bit(big, dropped - 1) && (any_below(big, dropped - 1) || (q & 1) != 0))
        ++q; // above half way, or half way with an odd last bit
    // q < 2^53 normal (with 2^52 set), or a subnormal's bits; a carry to
    // 2^53 is the next binade, a subnormal's carry to 2^52 the smallest
    // normal, which the bits below say as they are.
    uint64_t exponent_field = top >= -1022 ? static_cast<uint64_t>(top + 1023) : 0;
    if (top >= -1022 && q == uint64_t{1} << 53) {
        q >>= 1;
        ++exponent_field;
        if (exponent_field >= 0x7FF)
            return tabfunc::bit_cast<double>(sign | (uint64_t{0x7FF} << 52));
    }
    const uint64_t mantissa = top >= -1022 ? q & ((uint64_t{1} << 52) - 1) : q;
    return tabfunc::bit_cast<double>(sign | exponent_field << 52 | mantissa);
}

} // namespace

double cube(double x) {
    const uint64_t bits = tabfunc::bit_cast<uint64_t>(x);
    const uint64_t sign = bits & (uint64_t{1} << 63);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);

    // The common case first: x normal and its cube normal. Then m³ has 157
    // to 159 bits, of which m³ / 2^64 holds the 53 kept, the one below
    // them and the rest but the lowest word, which counts only for a tie.
    if (biased >= 683 && biased <= 1363) {
        const uint64_t m = fraction | (uint64_t{1} << 52);
        const int e = biased - 1075;
        uint64_t sq_hi, sq_lo, lo_hi, lo_lo, hi_hi, hi_lo;
        multiply(m, m, sq_hi, sq_lo);
        multiply(sq_lo, m, lo_hi, lo_lo);
        multiply(sq_hi, m, hi_hi, hi_lo);
        // m³ / 2^64 = hi_hi 2^64 + mid, carry included.
        const uint64_t mid = hi_lo + lo_hi;
        const uint64_t high = hi_hi + (mid < lo_hi ? 1 : 0); // 29 to 31 bits
        const int high_bits = 64 - std::countl_zero(high);
        const int s = high_bits + 11; // bits of mid below the kept ones: 40 to 42
        uint64_t q = high << (64 - s) | mid >> s;
        const uint64_t half = uint64_t{1} << (s - 1);
        const uint64_t rest = mid & ((uint64_t{1} << s) - 1);
        if (rest > half || (rest == half && (lo_lo != 0 || (q & 1) != 0)))
            ++q;
        uint64_t exponent_field = static_cast<uint64_t>(3 * e + 128 + high_bits - 1 + 1023);
        if (q == uint64_t{1} << 53) {
            q >>= 1;
            ++exponent_field;
        }
        return tabfunc::bit_cast<double>(sign | exponent_field << 52 |
                                         (q & ((uint64_t{1} << 52) - 1)));
    }

    // Special values: NaN stays NaN, the infinities and zeros keep their sign.
    if (biased == 0x7FF)
        return x + x;
    if (biased == 0 && fraction == 0)
        return x;

    // |x| = m 2^e.
    const uint64_t m = biased == 0 ? fraction : fraction | (uint64_t{1} << 52);
    const int e = (biased == 0 ? 1 : biased) - 1075;

    return rounded_cube(m, e, sign);
}

} // namespace tabfunc
