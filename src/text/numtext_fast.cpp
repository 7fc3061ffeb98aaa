// The fast path of the number text, for targets with 128-bit integers.

#include "compat/std_compat.h"
#include "text/numtext.h"

#include "text/number_words.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tabfunc {

namespace {

// The fast path works in exact integer arithmetic, so it never rounds
// differently from to_chars and needs no tolerance around ties:
// - a double a is m * 2^(e2 - 52) with an integer m in [2^52, 2^53);
// - its decimal exponent X comes from a per-e2 table: the binary exponent
//   fixes X up to one, and a threshold on m decides between the two;
// - for X <= 5 the six digits are a * 10^k rounded, k = 5 - X: m times
//   5^k (normalised to 64 bits) is one exact 64 x 64 -> 128 bit product,
//   cut at a binary point that always lies in its upper half;
// - for X >= 6 they are m / (5^j * 2^(j + 52 - e2)) rounded, j = X - 5:
//   one 64-bit division with its remainder;
// - rounding is half to even on the exact remainder, as to_chars rounds.
// Zeros, subnormals, infinities, NaNs and magnitudes outside about 1e-22 to
// 1.5e20 go to to_chars, which is rare in this program's tables and only
// slower, never different.

static_assert(std::endian::native == std::endian::little, "digit words are stored little-endian");

// GCC and Clang's 128-bit integer; __extension__ keeps -Wpedantic quiet.
__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t pow5(int k) {
    std::uint64_t p = 1;
    for (int i = 0; i < k; ++i)
        p *= 5;
    return p;
}

// The largest power of five in 64 bits: 10^-27 to 10^27 are the scales the
// two paths can apply exactly.
constexpr int max_pow5 = 27;
static_assert(pow5(max_pow5) < (std::uint64_t{1} << 63));

// The binary exponents the fast paths accept: values in [2^-73, 2^67).
constexpr int min_fast_e2 = -73;
constexpr int max_fast_e2 = 66;
constexpr int fast_e2_count = max_fast_e2 - min_fast_e2 + 1;

// floor(e2 * log10(2)) without floating point.
constexpr int floor_log10_pow2(int e2) {
    return (e2 * 78913) >> 18;
}

constexpr bool floor_log10_pow2_is_exact() {
    constexpr long double log10_2 = 0.301029995663981195213738894724493026768L;
    for (int e2 = min_fast_e2; e2 <= max_fast_e2; ++e2) {
        long double exact = e2 * log10_2;
        int f = static_cast<int>(exact);
        if (exact < f)
            --f;
        if (floor_log10_pow2(e2) != f)
            return false;
    }
    return true;
}
static_assert(floor_log10_pow2_is_exact());

constexpr std::uint64_t two52 = std::uint64_t{1} << 52;
constexpr std::uint64_t two53 = std::uint64_t{1} << 53;

// Every value in [2^e2, 2^(e2+1)) has decimal exponent x0 or x0 + 1; it is
// x0 + 1 exactly when m >= threshold, the smallest m with
// m * 2^(e2-52) >= 10^(x0+1) (2^53 when that power lies beyond the range).
struct Decade {
    std::uint64_t threshold;
    int x0;
};

constexpr Decade decade_of(int e2) {
    const int x0 = floor_log10_pow2(e2);
    const int t = x0 + 1;
    u128 threshold;
    if (t >= 0) {
        // 10^t * 2^(52-e2) = 5^t * 2^(t+52-e2), an integer here.
        const int shift = t + 52 - e2;
        if (shift < 0 || std::bit_width(pow5(t)) + shift > 120)
            return {0, 0}; // rejected by the checks below
        threshold = static_cast<u128>(pow5(t)) << shift;
    } else {
        // 2^(52-e2+t) / 5^-t, never a whole number: the next integer up.
        const int shift = 52 - e2 + t;
        if (shift < 0 || shift > 127)
            return {0, 0};
        threshold = (u128{1} << shift) / pow5(-t) + 1;
    }
    if (threshold > two53)
        threshold = two53;
    return {static_cast<std::uint64_t>(threshold), x0};
}

struct DecadeTable {
    Decade at[fast_e2_count];
};

constexpr DecadeTable make_decades() {
    DecadeTable table{};
    for (int e2 = min_fast_e2; e2 <= max_fast_e2; ++e2)
        table.at[e2 - min_fast_e2] = decade_of(e2);
    return table;
}
constexpr DecadeTable decades = make_decades();

// 5^k shifted up until its top bit is bit 63, so that the product with m
// has its top bit at 115 or 116 whatever k, and six digits' worth of it
// always sits in the upper word; the plain power serves the divide path.
struct Power {
    std::uint64_t mantissa;
    int shift;
    std::uint64_t plain;
};

struct PowerTable {
    Power at[max_pow5 + 1];
};

constexpr PowerTable make_powers() {
    PowerTable table{};
    for (int k = 0; k <= max_pow5; ++k) {
        int shift = 64 - std::bit_width(pow5(k));
        table.at[k] = {pow5(k) << shift, shift, pow5(k)};
    }
    return table;
}
constexpr PowerTable powers = make_powers();

// a * 10^k = m * 5^k * 2^(e2-52+k) = product * 2^-(52-e2-k+shift): the
// product's upper word shifted right by this much is floor(2 * a * 10^k),
// for a with binary exponent e2 and decimal exponent x.
constexpr int upper_shift(int e2, int x) {
    const int k = 5 - x;
    return 52 - e2 - k + powers.at[k].shift - 65;
}

// a / 10^j = m / (5^j * 2^(j+52-e2)) with j = x - 5: the power of two.
constexpr int divisor_shift(int e2, int x) {
    return x - 5 + 52 - e2;
}

// Checks, for every accepted exponent and both possible decimal exponents,
// what the code below relies on:
// - the threshold lies in [2^52, 2^53], so the comparison with m decides;
// - the multiply path's power exists, and the binary point one place above
//   floor(2 * a * 10^k) lies in the product's upper word (shift in
//   [0, 63]), so the lower word only adds to the part below the half;
// - the divide path's power exists and its divisor, doubled, fits 64 bits.
constexpr bool decades_are_sound() {
    for (int e2 = min_fast_e2; e2 <= max_fast_e2; ++e2) {
        const Decade d = decades.at[e2 - min_fast_e2];
        if (d.threshold < two52 || d.threshold > two53)
            return false;
        for (int x = d.x0; x <= d.x0 + 1; ++x) {
            if (x == d.x0 + 1 && d.threshold == two53)
                continue; // no such value in this binade
            if (x <= 5) {
                if (5 - x > max_pow5)
                    return false;
                const int s = upper_shift(e2, x);
                if (s < 0 || s > 63)
                    return false;
            } else {
                const int j = x - 5;
                const int s = divisor_shift(e2, x);
                if (j > max_pow5 || s < 0 || std::bit_width(pow5(j)) + s > 63)
                    return false;
            }
        }
    }
    return true;
}
static_assert(decades_are_sound());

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

inline std::uint64_t pair_word(unsigned v) {
    std::uint16_t w;
    std::memcpy(&w, digit_pairs + 2 * v, 2);
    return w;
}

// Trailing zeros of each two-digit pair, 00 counting two.
struct PairZeros {
    unsigned char at[100];
};

constexpr PairZeros make_pair_zeros() {
    PairZeros table{};
    for (int v = 0; v < 100; ++v)
        table.at[v] = static_cast<unsigned char>(v == 0 ? 2 : v % 10 == 0 ? 1 : 0);
    return table;
}
constexpr PairZeros pair_zeros = make_pair_zeros();

// The six digits of n in [100000, 999999] as bytes 0 to 5 of a word, the
// first digit lowest (bytes 6 and 7 zero), and in `kept` how many remain
// once trailing zeros are dropped. 429497 = ceil(2^32 / 10^4): each step
// leaves the next pair in the upper half, exactly for every six-digit n.
inline std::uint64_t six_digit_word(unsigned n, int &kept) {
    std::uint64_t f = std::uint64_t{n} * 429497;
    unsigned a = static_cast<unsigned>(f >> 32);
    f = (f & 0xffffffff) * 100;
    unsigned b = static_cast<unsigned>(f >> 32);
    f = (f & 0xffffffff) * 100;
    unsigned c = static_cast<unsigned>(f >> 32);
    const int upper = pair_zeros.at[b] + (b == 0 ? pair_zeros.at[a] : 0);
    const int tz = pair_zeros.at[c] + (c == 0 ? upper : 0);
    kept = 6 - tz;
    return pair_word(a) | pair_word(b) << 16 | pair_word(c) << 32;
}

// Bytes 0 to 8 * n - 1 of a word set, the rest clear.
inline u128 low_bytes(u128 t, int n) {
    return t & ((u128{1} << (8 * n)) - 1);
}

// %g's layout of six digits with decimal exponent x, trailing zeros and a
// bare point dropped, built in a register: byte j of the result is the
// text's byte j; bytes past `size` are of no meaning.
inline u128 lay_out(unsigned digits, int x, int &size) {
    int kept;
    const std::uint64_t w = six_digit_word(digits, kept);
    if (x >= 0 && x <= 5) {
        // d0..dx, the point, the rest.
        const int head = x + 1;
        size = kept > head ? kept + 1 : head;
        return low_bytes(w, head) | u128{'.'} << (8 * head) |
               u128{w >> (8 * head)} << (8 * head + 8);
    }
    if (x < 0 && x >= -4) {
        // "0.", -x-1 zeros, the digits.
        const int lead = 1 - x;
        size = lead + kept;
        return low_bytes(0x303030303030'2e30, lead) | u128{w} << (8 * lead);
    }
    // d0, the point, the rest, then e, the sign and three exponent digits.
    const int mantissa = kept > 1 ? kept + 1 : 1;
    const unsigned ax = static_cast<unsigned>(x < 0 ? -x : x); // at most 324
    const std::uint64_t exponent = 'e' | static_cast<std::uint64_t>(x < 0 ? '-' : '+') << 8 |
                                   std::uint64_t{'0' + ax / 100} << 16 | pair_word(ax % 100) << 24;
    size = mantissa + 5;
    const u128 m = (w & 0xff) | std::uint64_t{'.'} << 8 | (w >> 8) << 16;
    return low_bytes(m, mantissa) | u128{exponent} << (8 * mantissa);
}

// The six digits of |v| that %g writes, as q in [10^5, 10^6), and their
// decimal exponent x: the text's value is q * 10^(x - 5). False where only
// to_chars can be sure.
inline bool fast_digits(double v, std::uint64_t &digits, int &exponent) {
    const std::uint64_t bits = tabfunc::bit_cast<std::uint64_t>(v);
    const int e2 = static_cast<int>(bits >> 52 & 0x7ff) - 1023;
    if (e2 < min_fast_e2 || e2 > max_fast_e2) // also zeros, subnormals, inf, nan
        return false;
    const std::uint64_t m = (bits & (two52 - 1)) | two52;
    const Decade &decade = decades.at[e2 - min_fast_e2];
    int x = decade.x0 + (m >= decade.threshold);

    std::uint64_t q;
    bool up;
    if (x <= 5) {
        const Power &pw = powers.at[5 - x];
        const u128 p = static_cast<u128>(m) * pw.mantissa;
        const std::uint64_t hi = static_cast<std::uint64_t>(p >> 64);
        const std::uint64_t lo = static_cast<std::uint64_t>(p);
        const int s = upper_shift(e2, x);
        const std::uint64_t twice = hi >> s; // floor(2 * a * 10^k)
        const bool sticky = (hi & ((std::uint64_t{1} << s) - 1)) != 0 || lo != 0;
        q = twice >> 1;
        up = (twice & 1) != 0 && (sticky || (q & 1) != 0);
    } else {
        const std::uint64_t divisor = powers.at[x - 5].plain << divisor_shift(e2, x);
        q = m / divisor;
        const std::uint64_t r = m % divisor;
        up = 2 * r > divisor || (2 * r == divisor && (q & 1) != 0);
    }
    q += up;
    if (q == 1000000) { // 999999.5 and above carry into the next decade
        q = 100000;
        ++x;
    }
    digits = q;
    exponent = x;
    return true;
}

// The text of a value the fast path covers, with a leading '-' for a
// negative one; false where only to_chars can be sure.
inline bool fast_text(double v, u128 &text, int &size) {
    std::uint64_t q;
    int x;
    if (!fast_digits(v, q, x))
        return false;
    text = lay_out(static_cast<unsigned>(q), x, size);
    if (std::signbit(v)) {
        text = text << 8 | '-';
        ++size;
    }
    return true;
}

// The double nearest to q * 10^k, for q < 10^6 and k within the decimal
// exponents fast_digits gives less five (-27 to 15): in exact integers, so
// that no platform's rounding of a product or a quotient enters.
// q * 10^k = (q * 5^a / 5^b) * 2^k with a = max(k, 0), b = max(-k, 0); the
// quotient, scaled by 2^s to 55 or 56 bits, is cut to 53 with the bits
// below and the remainder deciding the rounding.
// - Range: the numerator stays below 2^(55 + 63), as 5^b < 2^63 and
//   q * 5^a < 2^55; the values lie between 1e-22 and 1.5e20, always normal.
// - Ties: none arises. For k >= 0, q * 5^k has at most 53 bits wherever
//   the value is below 2^67, and is exact; for k < 0 the quotient is a
//   whole number of at most 20 bits where 5^b divides q, and has an
//   endless binary expansion where it does not. The rounding still sends
//   a tie to even, as reading the text does.
// - A carry out of the 53 bits makes the next power of two.
inline double nearest_double(std::uint64_t q, int k, bool negative) {
    const std::uint64_t n = k >= 0 ? q * pow5(k) : q;
    const std::uint64_t d = k >= 0 ? 1 : pow5(-k);
    const int s = 55 - (std::bit_width(n) - std::bit_width(d));
    u128 quotient = static_cast<u128>(n) << s;
    bool inexact = false;
    if (d != 1) {
        const u128 whole = quotient / d;
        inexact = quotient - whole * d != 0;
        quotient = whole;
    }
    const auto wide = static_cast<std::uint64_t>(quotient); // 2^54 <= wide < 2^56
    const int drop = std::bit_width(wide) - 53;
    std::uint64_t m = wide >> drop;
    const std::uint64_t rest = wide & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    m += rest > half || (rest == half && (inexact || (m & 1) != 0));
    int e = drop - s + k; // the value is m * 2^e
    if (m == two53) {
        m >>= 1;
        ++e;
    }
    const auto biased = static_cast<std::uint64_t>(e + 52 + 1023);
    return tabfunc::bit_cast<double>(static_cast<std::uint64_t>(negative) << 63 | biased << 52 |
                                     (m - two52));
}

} // namespace

// The text of v in `text`, byte j of the text in byte j (bytes past it of
// no meaning); returns its length. The fast path where it can, to_chars
// where only that can be sure.
inline int text_of(double v, u128 &text) {
    int size;
    if (fast_text(v, text, size))
        return size;
    char buffer[number_text_max] = {};
    size = static_cast<int>(write_number_reference(buffer, v) - buffer);
    std::memcpy(&text, buffer, 16);
    return size;
}

double shown_value(double v) {
    std::uint64_t q;
    int x;
    if (!fast_digits(v, q, x))
        return shown_value_reference(v);
    return nearest_double(q, x - 5, std::signbit(v));
}

NumberText number_text(double v) {
    constexpr std::uint64_t text_bytes = (std::uint64_t{1} << 56) - 1;
    u128 text;
    const int size = text_of(v, text);
    const auto hi = static_cast<std::uint64_t>(text >> 64);
    return NumberText{static_cast<std::uint64_t>(text),
                      (hi & text_bytes) | static_cast<std::uint64_t>(size) << 56};
}

int write_number_twice(double v, char *a, char *b) {
    u128 text;
    const int size = text_of(v, text);
    std::memcpy(a, &text, 16);
    std::memcpy(b, &text, 16);
    return size;
}

} // namespace tabfunc
