#include "numtext.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tabfunc {

namespace {

// printf writes at least two exponent digits; this program writes three.
char *widen_exponent(char *begin, char *end) {
    char *e = static_cast<char *>(std::memchr(begin, 'e', static_cast<std::size_t>(end - begin)));
    if (e == nullptr || end - e != 4) // "e+dd" has exactly two digits
        return end;
    e[4] = e[3];
    e[3] = e[2];
    e[2] = '0';
    return end + 1;
}

// The fast path works in exact integer arithmetic, so it never rounds
// differently from to_chars and needs no tolerance around ties:
// - a double is m * 2^e with an integer m < 2^53;
// - its decimal exponent X is estimated from its binary one, so that the
//   six digits are a * 10^(5 - X) rounded to an integer;
// - for X <= 5 that is m * 5^k * 2^(e + k) with k = 5 - X: one 64 x 64 bit
//   product, exact in 128 bits, cut at a binary point;
// - for X >= 6 it is m / (5^j * 2^(j - e)) with j = X - 5: a 64-bit
//   division with its remainder, as long as e <= j (values below 2^67).
// Everything outside those ranges goes to to_chars, which is rare in this
// program's tables and only slower, never different.

// GCC and Clang's 128-bit integer; __extension__ keeps -Wpedantic quiet.
__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t pow5(int k) {
    std::uint64_t p = 1;
    for (int i = 0; i < k; ++i)
        p *= 5;
    return p;
}

// 5^27 is the largest power of five below 2^63; the multiply path needs
// m * 5^k < 2^116 and the divide path 5^j << s in 64 bits.
constexpr int max_pow5 = 27;
static_assert(pow5(max_pow5) < (std::uint64_t{1} << 63));

constexpr std::uint64_t pow5_table[max_pow5 + 1] = {
    pow5(0),  pow5(1),  pow5(2),  pow5(3),  pow5(4),  pow5(5),  pow5(6),
    pow5(7),  pow5(8),  pow5(9),  pow5(10), pow5(11), pow5(12), pow5(13),
    pow5(14), pow5(15), pow5(16), pow5(17), pow5(18), pow5(19), pow5(20),
    pow5(21), pow5(22), pow5(23), pow5(24), pow5(25), pow5(26), pow5(27)};

// floor(e2 * log10(2)) without floating point. The estimate never exceeds
// the decimal exponent of a value in [2^e2, 2^(e2+1)) and is at most one
// below it, which the callers correct.
constexpr int decimal_exponent_estimate(int e2) {
    return (e2 * 78913) >> 18;
}

constexpr bool estimate_is_floor(int lo, int hi) {
    constexpr long double log10_2 = 0.301029995663981195213738894724493026768L;
    for (int e2 = lo; e2 <= hi; ++e2) {
        long double exact = e2 * log10_2;
        int f = static_cast<int>(exact);
        if (exact < f)
            --f;
        if (decimal_exponent_estimate(e2) != f)
            return false;
    }
    return true;
}
static_assert(estimate_is_floor(-1100, 1100));

// The binary exponents the fast paths accept: values in [2^-73, 2^67),
// about 1.06e-22 to 1.47e20.
constexpr int min_fast_e2 = -73;
constexpr int max_fast_e2 = 66;
static_assert(decimal_exponent_estimate(min_fast_e2) >= 5 - max_pow5);

constexpr char digit_pairs[] = "00010203040506070809"
                               "10111213141516171819"
                               "20212223242526272829"
                               "30313233343536373839"
                               "40414243444546474849"
                               "50515253545556575859"
                               "60616263646566676869"
                               "70717273747576777879"
                               "80818283848586878889"
                               "90919293949596979899";

inline void put_pair(char *p, unsigned v) {
    std::memcpy(p, digit_pairs + 2 * v, 2);
}

// The six digits of n in [100000, 999999].
inline void put_six(char *p, unsigned n) {
    put_pair(p, n / 10000);
    put_pair(p + 2, n / 100 % 100);
    put_pair(p + 4, n % 100);
}

// The significant digits a * 10^(5 - x) rounded half to even, for a = m *
// 2^e; `x` is corrected upward when the estimate was one too low. False when
// the value is outside the exact paths.
inline bool six_digits(std::uint64_t m, int e, int &x, unsigned &digits) {
    std::uint64_t q;
    bool up;
    if (x <= 5) {
        int k = 5 - x;
        u128 p = static_cast<u128>(m) * pow5_table[k];
        int shift = -(e + k); // in [33, 99] over the accepted exponents
        q = static_cast<std::uint64_t>(p >> shift);
        if (q >= 1000000) {
            // One decade higher: k - 1 may be -1, which the divide path takes.
            ++x;
            return six_digits(m, e, x, digits);
        }
        u128 rest = p & ((u128{1} << shift) - 1);
        u128 half = u128{1} << (shift - 1);
        up = rest > half || (rest == half && (q & 1) != 0);
    } else {
        int j = x - 5;
        int s = j - e;
        if (j > max_pow5 || s < 0)
            return false;
        // d = m / q with q >= 100000, so d < 2^53 / 100000 < 2^37.
        std::uint64_t d = pow5_table[j] << s;
        q = m / d;
        if (q >= 1000000) {
            ++x;
            return six_digits(m, e, x, digits);
        }
        std::uint64_t r = m % d;
        up = 2 * r > d || (2 * r == d && (q & 1) != 0);
    }
    if (q < 100000) // the estimate is never too high; kept as a guard
        return false;
    q += up;
    if (q == 1000000) { // 999999.5 and above carry into the next decade
        q = 100000;
        ++x;
    }
    digits = static_cast<unsigned>(q);
    return true;
}

// Drops trailing zeros after the point, then the point when it is last.
inline char *strip_zeros(char *end) {
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    return end;
}

// %g's layout of six digits d0..d5 with decimal exponent x.
char *lay_out(char *out, unsigned digits, int x) {
    char d[6];
    put_six(d, digits);
    if (x >= 0 && x <= 5) {
        std::memcpy(out, d, static_cast<std::size_t>(x) + 1);
        if (x == 5)
            return out + 6;
        out[x + 1] = '.';
        std::memcpy(out + x + 2, d + x + 1, static_cast<std::size_t>(4 - x) + 1);
        return strip_zeros(out + 7);
    }
    if (x < 0 && x >= -4) {
        // "0." then -x-1 zeros; writing four zeros is cheaper than counting.
        std::memcpy(out, "0.0000", 6);
        char *p = out + 1 - x;
        std::memcpy(p, d, 6);
        return strip_zeros(p + 6);
    }
    out[0] = d[0];
    out[1] = '.';
    std::memcpy(out + 2, d + 1, 5);
    char *p = strip_zeros(out + 7);
    p[0] = 'e';
    p[1] = x < 0 ? '-' : '+';
    unsigned ax = static_cast<unsigned>(x < 0 ? -x : x); // at most 324
    p[2] = static_cast<char>('0' + ax / 100);
    put_pair(p + 3, ax % 100);
    return p + 5;
}

// Decimal digits of v, which is below 2^32.
inline char *write_u32(char *out, std::uint32_t v) {
    int n = 1;
    for (std::uint32_t t = v; t >= 10; t /= 10)
        ++n;
    char *p = out + n;
    while (v >= 100) {
        p -= 2;
        put_pair(p, v % 100);
        v /= 100;
    }
    if (v >= 10)
        put_pair(p - 2, v);
    else
        p[-1] = static_cast<char>('0' + v);
    return out + n;
}

} // namespace

char *write_number_reference(char *out, double v) {
    // Special values first: to_chars would write a NaN with its sign bit as
    // "-nan", and 0/0 on x86 sets that bit.
    if (std::isnan(v)) {
        std::memcpy(out, "nan", 3);
        return out + 3;
    }
    char *end = std::to_chars(out, out + number_text_max, v, std::chars_format::general, 6).ptr;
    return widen_exponent(out, end);
}

char *write_number(char *out, double v) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    int biased = static_cast<int>(bits >> 52 & 0x7ff);
    int e2 = biased - 1023;
    if (e2 < min_fast_e2 || e2 > max_fast_e2) // also zeros, subnormals, inf, nan
        return write_number_reference(out, v);
    std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    int x = decimal_exponent_estimate(e2);
    unsigned digits;
    if (!six_digits(m, e2 - 52, x, digits))
        return write_number_reference(out, v);
    char *p = out;
    if (bits >> 63)
        *p++ = '-';
    return lay_out(p, digits, x);
}

char *write_index(char *out, std::int64_t i) {
    if (i >= 0 && i <= 0xffffffff)
        return write_u32(out, static_cast<std::uint32_t>(i));
    return std::to_chars(out, out + number_text_max, i).ptr;
}

} // namespace tabfunc
