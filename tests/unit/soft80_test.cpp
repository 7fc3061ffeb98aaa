// soft80 against the x87 unit itself, where long double is that format, on
// tens of millions of operations drawn where an emulation goes wrong: the
// whole bit space of double, random significands at every exponent, exact
// ties at 64 bits and at 53 on store, results at the edges of the denormal
// and double subnormal ranges, overflow, signed zeros, infinities and NaNs.
// Everywhere, also without an x87 unit: against a recorded digest of the
// unit's results on a fixed run of those draws, against Boost's 64-bit
// binary float on chains of + - * / on doubles, and against a table of
// hand-worked cases.
// Seeds are fixed, so a failure repeats; it is reported with the operands'
// bits as sign_exponent:significand in hex.
#include "arith/soft80.h"
#include "compat/std_compat.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using tabfunc::soft80;
using testing_support::Rng;
using testing_support::sanitized;

namespace {

constexpr bool have_x87 = std::numeric_limits<long double>::digits == 64;
constexpr std::uint16_t bias = 16383;
constexpr std::uint64_t int_bit = 1ULL << 63;

// Sampled counts are divided by TABFUNC_TEST_SCALE (a positive integer,
// for slow runs such as under an emulator) and by four under the sanitizers.
long long scaled(long long n) {
    long long divisor = sanitized ? 4 : 1;
    if (const char *text = std::getenv("TABFUNC_TEST_SCALE")) {
        char *end = nullptr;
        const long long d = std::strtoll(text, &end, 10);
        if (end != text && *end == '\0' && d > 0)
            divisor *= d;
    }
    return std::max(n / divisor, 1000LL);
}

struct Bits {
    std::uint16_t se;
    std::uint64_t sig;
    bool operator==(const Bits &) const = default;
};

Bits bits_of(soft80 x) {
    return {x.sign_exponent(), x.significand()};
}
soft80 from(Bits b) {
    return soft80::from_bits(b.se, b.sig);
}

std::string hex(Bits b) {
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", b.se, static_cast<unsigned long long>(b.sig));
    return text;
}
std::string hex(double d) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx",
                  static_cast<unsigned long long>(tabfunc::bit_cast<std::uint64_t>(d)));
    return text;
}

// The native value with the same bits, and back; used only where long
// double is the x87 format (the first ten bytes, little-endian).
long double native(Bits b) {
    unsigned char bytes[sizeof(long double)] = {};
    static_assert(sizeof(long double) >= 10 || !have_x87);
    if constexpr (sizeof(long double) >= 10) {
        std::memcpy(bytes, &b.sig, 8);
        std::memcpy(bytes + 8, &b.se, 2);
    }
    long double x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}
Bits bits_of(long double x) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof x);
    Bits b{0, 0};
    if constexpr (sizeof(long double) >= 10) {
        std::memcpy(&b.sig, bytes, 8);
        std::memcpy(&b.se, bytes + 8, 2);
    }
    return b;
}

// Counts the mismatches of one test and reports the first few.
class Failures {
  public:
    explicit Failures(const char *what) : what_(what) {}
    ~Failures() {
        if (count_ > 0)
            ADD_FAILURE() << count_ << " of " << checked_ << " " << what_ << " differ";
    }
    void checked() { ++checked_; }
    template <class Report> void fail(Report report) {
        if (++count_ <= 10)
            ADD_FAILURE() << report();
    }

  private:
    const char *what_;
    long long checked_ = 0;
    long long count_ = 0;
};

// Operands for the x87 comparison: valid encodings of every class, with the
// exponents and significands where the hard cases live.
class Operands {
  public:
    explicit Operands(std::uint64_t seed) : rng_(seed) {}

    Rng &rng() { return rng_; }

    std::uint64_t significand() {
        switch (rng_.range(0, 6)) {
        case 0: // a few bits set: exact products, ties and short sums
            return int_bit | (rng_.next() & rng_.next() & rng_.next() & rng_.next());
        case 1: // a run of ones or of zeros at the bottom: carries and borrows
            return rng_.chance(50) ? ~0ULL << rng_.range(0, 63)
                                   : int_bit | (~0ULL >> rng_.range(1, 63));
        case 2: // a double's significand: ties when it is stored back
            return int_bit | (rng_.next() & ~0x7ffULL);
        case 3: // bits only at the bottom: a tie once shifted, with a tail
            return int_bit | tail(40, 63);
        default:
            return int_bit | rng_.next();
        }
    }

    Bits normal(int lo, int hi) { return {signed_exponent(lo, hi), significand()}; }

    Bits denormal() {
        const std::uint64_t fraction = significand() & ~int_bit;
        std::uint64_t sig = fraction >> rng_.range(0, 63);
        return {sign(), sig == 0 ? 1 : sig};
    }

    Bits special() {
        switch (rng_.range(0, 6)) {
        case 0:
            return {sign(), 0};
        case 1:
            return {static_cast<std::uint16_t>(sign() | 0x7fff), int_bit};
        case 2: // the default NaN
            return {0xffff, int_bit | (1ULL << 62)};
        case 3: { // a signalling NaN
            std::uint64_t payload = tail(2, 63);
            return {static_cast<std::uint16_t>(sign() | 0x7fff),
                    int_bit | (payload == 0 ? 1 : payload)};
        }
        case 4: // an encoding the unit refuses: no integer bit above exponent 0
            return {signed_exponent(1, 0x7fff), tail(1, 63)};
        default: // a quiet NaN
            return {static_cast<std::uint16_t>(sign() | 0x7fff),
                    int_bit | (1ULL << 62) | tail(2, 63)};
        }
    }

    // Any double, converted exactly.
    Bits any_double() { return bits_of(soft80(tabfunc::bit_cast<double>(rng_.next()))); }

    Bits any() {
        const int kind = static_cast<int>(rng_.range(0, 99));
        if (kind < 20)
            return any_double();
        if (kind < 40)
            return normal(1, 0x7ffe);
        if (kind < 60)
            return normal(bias - 70, bias + 70);
        if (kind < 70)
            return normal(1, 140);
        if (kind < 80)
            return normal(0x7ffe - 140, 0x7ffe);
        if (kind < 90)
            return denormal();
        return special();
    }

    // An operand whose exponent lies within `spread` of `e`, inside the
    // normal range; sometimes next to `near`'s significand, for deep
    // cancellation.
    Bits relative(int e, int spread, Bits near) {
        const int x = std::clamp(e + static_cast<int>(rng_.range(-spread, spread)), 1, 0x7ffe);
        std::uint64_t sig = significand();
        if (rng_.chance(20) && (near.sig & int_bit) != 0) {
            sig = near.sig + static_cast<std::uint64_t>(rng_.range(-3, 3));
            if ((sig & int_bit) == 0)
                sig = near.sig;
        }
        return {static_cast<std::uint16_t>(sign() | x), sig};
    }

    std::uint16_t sign() { return rng_.chance(50) ? 0x8000 : 0; }

    // A random sign and an exponent in [lo, hi], drawn in that order (the
    // operands of | are not sequenced, and the draws must repeat).
    std::uint16_t signed_exponent(int lo, int hi) {
        const std::uint16_t s = sign();
        return static_cast<std::uint16_t>(s | rng_.range(lo, hi));
    }

    // Random bits shifted down by a random amount in [lo, hi].
    std::uint64_t tail(int lo, int hi) {
        const std::uint64_t bits = rng_.next();
        return bits >> rng_.range(lo, hi);
    }

  private:
    Rng rng_;
};

int exponent(Bits b) {
    return b.se & 0x7fff;
}

// A significand with exactly `length` significant bits, the lowest set:
// two of them whose lengths add to 65 make a product that is an exact tie
// at 64 bits.
std::uint64_t with_length(Rng &rng, int length) {
    const std::uint64_t odd = (rng.next() >> (64 - length)) | 1 | (1ULL << (length - 1));
    return odd << (64 - length);
}

// A pair for operation `op`: independent operands, or the second chosen to
// put the result at a boundary (alignment and cancellation for + and -,
// ties, the denormal and overflow edges for * and /).
std::pair<Bits, Bits> operand_pair(Operands &g, char op) {
    Rng &rng = g.rng();
    const Bits a = g.any();
    const int kind = static_cast<int>(rng.range(0, 99));
    if (kind < 35 || (a.sig & int_bit) == 0 || exponent(a) == 0x7fff)
        return {a, g.any()};
    const int ea = exponent(a);
    if (op == '+' || op == '-') {
        if (kind < 60)
            return {a, g.relative(ea, 3, a)};
        if (kind < 75)
            return {a, g.relative(ea - 64, 3, a)}; // around half an ulp of a
        if (kind < 90 || ea == 1)
            return {a, g.relative(ea, 130, a)};
        // A power of two and a value just below it: all 64 bits cancel.
        const Bits power{a.se, int_bit};
        const Bits below{static_cast<std::uint16_t>(g.sign() | (ea - 1)),
                         ~0ULL - static_cast<std::uint64_t>(rng.range(0, 2))};
        return rng.chance(50) ? std::pair{power, below} : std::pair{below, power};
    }
    if (kind < 55) {
        // Exact ties at 64 bits (products) or next to them.
        const int la = static_cast<int>(rng.range(2, 63));
        const int lb = 65 - la + static_cast<int>(rng.range(-1, 1));
        const Bits x{a.se, with_length(rng, la)};
        const Bits y{g.signed_exponent(bias - 40, bias + 40),
                     with_length(rng, std::clamp(lb, 1, 64))};
        return {x, y};
    }
    // Land the result's exponent near 0 (denormal results, ties at the
    // reduced precision when the divisor or factor is a power of two) or
    // near the top (overflow).
    const int target = rng.chance(70) ? static_cast<int>(rng.range(-70, 3))
                                      : static_cast<int>(rng.range(0x7ffe - 3, 0x7ffe + 3));
    const int eb = op == '*' ? target + bias - ea : ea + bias - target;
    if (eb < 1 || eb > 0x7ffe)
        return {a, g.any()};
    Bits b{static_cast<std::uint16_t>(g.sign() | eb), g.significand()};
    if (rng.chance(40))
        b.sig = int_bit;
    return {a, b};
}

soft80 apply(char op, soft80 a, soft80 b) {
    switch (op) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    default:
        return a / b;
    }
}

long double apply(char op, long double a, long double b) {
    switch (op) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    default:
        return a / b;
    }
}

// x87 to int as the store gives it: truncation, INT_MIN when out of range
// (a C++ cast of such a value is undefined, so it is not asked of the unit).
int native_int(long double x) {
    if (x > -2147483649.0L && x < 2147483648.0L)
        return static_cast<int>(x);
    return INT_MIN;
}

// ---------------------------------------------------------------------------
// Hand-worked cases.

Bits b(std::uint16_t se, std::uint64_t sig) {
    return {se, sig};
}
Bits d(double x) {
    return bits_of(soft80(x));
}

const Bits plus_zero = b(0x0000, 0), minus_zero = b(0x8000, 0);
const Bits one = b(0x3fff, int_bit), minus_one = b(0xbfff, int_bit);
const Bits inf = b(0x7fff, int_bit), minus_inf = b(0xffff, int_bit);
const Bits default_nan = b(0xffff, 0xc000000000000000);
const Bits largest = b(0x7ffe, ~0ULL);
const Bits smallest_normal = b(0x0001, int_bit);

struct OpCase {
    const char *why;
    Bits a;
    char op;
    Bits b;
    Bits expected;
};

const std::vector<OpCase> op_cases = {
    {"1 + 2^-64 is a tie at 64 bits: to the even significand, 1", one, '+', d(0x1p-64), one},
    {"(1 + 2^-63) + 2^-64 is a tie from an odd significand: up", b(0x3fff, int_bit | 1), '+',
     d(0x1p-64), b(0x3fff, int_bit | 2)},
    {"1 - 2^-65 is a tie just below 1, where the ulp halves: up across the binade to 1", one, '-',
     d(0x1p-65), one},
    {"1 - 2^-64 is exact: all ones below 1", one, '-', d(0x1p-64), b(0x3ffe, ~0ULL)},
    {"1 - 2^-130: the far bit only says 'a little less', which rounds back to 1", one, '-',
     d(0x1p-130), one},
    {"(1 + 2^-63) - 1 cancels to one bit, exactly", b(0x3fff, int_bit | 1), '-', one,
     b(0x3fc0, int_bit)},
    {"1 - (1 - 2^-64): all 64 bits cancel, leaving exactly 2^-64", one, '-', b(0x3ffe, ~0ULL),
     b(0x3fbf, int_bit)},
    {"(1 + 2^-32)^2 = 1 + 2^-31 + 2^-64: a product tie, to even", b(0x3fff, int_bit | 1ULL << 31),
     '*', b(0x3fff, int_bit | 1ULL << 31), b(0x3fff, int_bit | 1ULL << 32)},
    {"1/3 rounds up: the remainder is two thirds of an ulp", one, '/', d(3),
     b(0x3ffd, 0xaaaaaaaaaaaaaaab)},
    {"the smallest normal times 2^-63 is the smallest denormal, 2^-16445", smallest_normal, '*',
     d(0x1p-63), b(0x0000, 1)},
    {"half the smallest denormal ties to even, zero, and keeps its sign", b(0x8000, 1), '*', d(0.5),
     minus_zero},
    {"three halves of the smallest denormal tie up to two", b(0x0000, 3), '*', d(0.5),
     b(0x0000, 2)},
    {"a denormal that rounds up becomes the smallest normal", b(0x0001, ~0ULL), '/', d(2),
     smallest_normal},
    {"two denormals add up into the normal range", b(0x0000, 1ULL << 62), '+',
     b(0x0000, 1ULL << 62), smallest_normal},
    {"the largest double doubled is finite here (it overflows only when stored)",
     d(std::numeric_limits<double>::max()), '*', d(2), b(0x43ff, 0xfffffffffffff800)},
    {"the largest value doubled overflows to infinity", largest, '*', d(2), inf},
    {"the largest value plus half its ulp is a tie from odd: up, to infinity", largest, '+',
     b(0x7fbe, int_bit), inf},
    {"-0 + -0 is -0", minus_zero, '+', minus_zero, minus_zero},
    {"-0 - +0 is -0", minus_zero, '-', plus_zero, minus_zero},
    {"+0 + -0 is +0", plus_zero, '+', minus_zero, plus_zero},
    {"x + (-x) is +0", d(1.5), '+', d(-1.5), plus_zero},
    {"(-x) - (-x) is +0 too", d(-1.5), '-', d(-1.5), plus_zero},
    {"a product of zero and a negative number is -0", plus_zero, '*', minus_one, minus_zero},
    {"0 * -inf is invalid: the default NaN", plus_zero, '*', minus_inf, default_nan},
    {"0 / 0 is invalid: the default NaN", plus_zero, '/', plus_zero, default_nan},
    {"inf - inf is invalid: the default NaN", inf, '-', inf, default_nan},
    {"inf / -inf is invalid: the default NaN", inf, '/', minus_inf, default_nan},
    {"-1 / +0 is -inf", minus_one, '/', plus_zero, minus_inf},
    {"1 / -0 is -inf", one, '/', minus_zero, minus_inf},
    {"inf + a finite value is inf", minus_inf, '+', d(1e308), minus_inf},
    {"a finite value over inf is a zero of the sign", minus_one, '/', inf, minus_zero},
    {"a signalling NaN comes through quieted", b(0x7fff, int_bit | 1), '+', one,
     b(0x7fff, 0xc000000000000001)},
    {"a NaN operand of a subtraction keeps its sign", one, '-', b(0x7fff, 0xc000000000000007),
     b(0x7fff, 0xc000000000000007)},
    {"of two NaNs the larger significand wins, negative or not", b(0xffff, 0xc000000000000002), '-',
     b(0x7fff, 0xc000000000000001), b(0xffff, 0xc000000000000002)},
    {"a quiet NaN wins over a signalling one with a larger payload", b(0x7fff, 0x8000000000000005),
     '*', b(0xffff, 0xc000000000000001), b(0xffff, 0xc000000000000001)},
    {"on equal significands the positive NaN wins", b(0xffff, 0xc000000000000001), '*',
     b(0x7fff, 0xc000000000000001), b(0x7fff, 0xc000000000000001)},
    {"an unnormal operand is invalid, even beside a quiet NaN", b(0x3fff, 1ULL << 62), '+',
     b(0x7fff, 0xc000000000000005), default_nan},
    {"a pseudo-denormal reads as the normal number of its value", b(0x0000, int_bit | 1), '+',
     plus_zero, b(0x0001, int_bit | 1)},
};

struct StoreCase {
    const char *why;
    Bits x;
    std::uint64_t expected;
};

const std::vector<StoreCase> store_cases = {
    {"1 + 2^-53 is a tie at 53 bits: to even, 1", b(0x3fff, int_bit | 0x400), 0x3ff0000000000000},
    {"1 + 2^-52 + 2^-53 is a tie from odd: up", b(0x3fff, int_bit | 0xc00), 0x3ff0000000000002},
    {"one bit above the tie, 11 places down, rounds up", b(0x3fff, int_bit | 0x401),
     0x3ff0000000000001},
    {"the largest double doubled overflows to infinity on store", b(0x43ff, 0xfffffffffffff800),
     0x7ff0000000000000},
    {"below the halfway point to 2^1024: the largest double", b(0x43fe, 0xfffffffffffffbff),
     0x7fefffffffffffff},
    {"at the halfway point to 2^1024 the tie from odd goes to infinity",
     b(0xc3fe, 0xfffffffffffffc00), 0xfff0000000000000},
    {"2^-1074 is the smallest subnormal", b(0x3bcd, int_bit), 0x0000000000000001},
    {"-2^-1075 ties to even: -0", b(0xbbcc, int_bit), 0x8000000000000000},
    {"just above 2^-1075 rounds up to the smallest subnormal", b(0x3bcc, int_bit | 1),
     0x0000000000000001},
    {"1.5 * 2^-1074 ties to even, 2 * 2^-1074", b(0x3bcd, 0xc000000000000000), 0x0000000000000002},
    {"just below 1.5 * 2^-1074 goes down: one rounding, not 53 bits first and then the tie",
     b(0x3bcd, 0xbffffffffffffff8), 0x0000000000000001},
    {"just below 2^-1022 rounds up into the smallest normal", b(0x3c00, 0xfffffffffffffc00),
     0x0010000000000000},
    {"a negative extended denormal stores as -0", b(0x8000, 1), 0x8000000000000000},
    {"a NaN keeps its sign; payload bits below the top 51 are dropped",
     b(0xffff, 0xc0000000000007ff), 0xfff8000000000000},
    {"a signalling NaN is stored quiet, its top payload bits kept", b(0x7fff, int_bit | 0x1000),
     0x7ff8000000000002},
    {"-inf stays -inf", minus_inf, 0xfff0000000000000},
    {"an unnormal stores as the default NaN", b(0x3fff, 1), 0xfff8000000000000},
};

struct IntCase {
    const char *why;
    Bits x;
    int expected;
};

const std::vector<IntCase> int_cases = {
    {"2.9 truncates to 2", d(2.9), 2},
    {"-2.9 truncates toward zero, to -2", d(-2.9), -2},
    {"-0.5 is 0", d(-0.5), 0},
    {"a denormal is 0", b(0x0000, 1), 0},
    {"2^31 - 2^-33 truncates to INT_MAX", b(0x401d, ~0ULL), INT_MAX},
    {"-2^31 - 0.5 truncates to INT_MIN, which fits", d(-2147483648.5), INT_MIN},
    {"2^31 is out of range: INT_MIN", d(2147483648.0), INT_MIN},
    {"-2^31 - 1 is out of range: INT_MIN", d(-2147483649.0), INT_MIN},
    {"a NaN gives INT_MIN", default_nan, INT_MIN},
    {"infinity gives INT_MIN", inf, INT_MIN},
};

TEST(Soft80Cases, ArithmeticAtTheBoundaries) {
    for (const OpCase &c : op_cases) {
        const Bits got = bits_of(apply(c.op, from(c.a), from(c.b)));
        EXPECT_EQ(got, c.expected) << c.why << ": " << hex(c.a) << " " << c.op << " " << hex(c.b)
                                   << " gives " << hex(got) << ", expected " << hex(c.expected);
        if constexpr (have_x87) {
            const Bits unit = bits_of(apply(c.op, native(c.a), native(c.b)));
            EXPECT_EQ(unit, c.expected) << "the x87 unit disagrees with the case: " << c.why;
        }
    }
}

TEST(Soft80Cases, StoreToDouble) {
    for (const StoreCase &c : store_cases) {
        const double got = static_cast<double>(from(c.x));
        EXPECT_EQ(tabfunc::bit_cast<std::uint64_t>(got), c.expected)
            << c.why << ": " << hex(c.x) << " stores as " << hex(got);
        if constexpr (have_x87) {
            const double unit = static_cast<double>(native(c.x));
            EXPECT_EQ(tabfunc::bit_cast<std::uint64_t>(unit), c.expected)
                << "the x87 unit disagrees with the case: " << c.why;
        }
    }
}

TEST(Soft80Cases, ToInt) {
    for (const IntCase &c : int_cases) {
        EXPECT_EQ(static_cast<int>(from(c.x)), c.expected) << c.why << ": " << hex(c.x);
        if constexpr (have_x87) {
            EXPECT_EQ(native_int(native(c.x)), c.expected)
                << "the x87 unit disagrees with the case: " << c.why;
        }
    }
}

TEST(Soft80Cases, ExactConversionsIn) {
    EXPECT_EQ(d(0x1p-1074), b(0x3bcd, int_bit)) << "the smallest double subnormal";
    EXPECT_EQ(d(-0.0), minus_zero);
    EXPECT_EQ(d(tabfunc::bit_cast<double>(0x7ff0000000000001ULL)), b(0x7fff, 0xc000000000000800))
        << "a signalling double NaN loads quiet, its payload moved up 11 bits";
    EXPECT_EQ(bits_of(soft80(std::numeric_limits<std::int64_t>::min())), b(0xc03e, int_bit));
    EXPECT_EQ(bits_of(soft80(std::numeric_limits<std::int64_t>::max())), b(0x403d, ~0ULL << 1))
        << "2^63 - 1 needs all 63 bits below the integer bit";
    EXPECT_EQ(bits_of(soft80(INT_MIN)), b(0xc01e, int_bit));
    EXPECT_EQ(bits_of(soft80(0)), plus_zero) << "an integer zero is +0";
}

// The arithmetic is constexpr, so constants can be worked out at compile
// time with the same rounding.
TEST(Soft80Cases, UsableInConstantExpressions) {
    constexpr soft80 third = soft80(1) / 3;
    static_assert(third.sign_exponent() == 0x3ffd && third.significand() == 0xaaaaaaaaaaaaaaab);
    static_assert(static_cast<double>(soft80(0.1) * 10 - 1) == 0x1p-54,
                  "0.1 is 2^-54 / 10 above a tenth, and ten of it is exact at 64 bits");
    EXPECT_EQ(static_cast<int>(third * 9), 3);
}

TEST(Soft80Cases, Comparisons) {
    const soft80 nan = from(default_nan), pz = from(plus_zero), mz = from(minus_zero);
    EXPECT_TRUE(pz == mz) << "the zeros are equal";
    EXPECT_FALSE(mz < pz);
    EXPECT_TRUE(mz <= pz);
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan < 1 || nan > 1 || nan <= 1 || nan >= 1 || 1 < nan);
    EXPECT_TRUE(from(minus_inf) < from(b(0x8000, 1))) << "-inf below a negative denormal";
    EXPECT_TRUE(from(b(0x8000, 1)) < pz);
    EXPECT_TRUE(from(b(0x0000, ~0ULL >> 1)) < from(smallest_normal));
    EXPECT_TRUE(from(largest) < from(inf));
    EXPECT_TRUE(soft80(0.1) > 0.0 && soft80(0.1) != 0.1f) << "against double and float";
    EXPECT_TRUE(soft80(3) == 3.0 && 2 < soft80(2.5) && soft80(-2.5) < -2);
}

// ---------------------------------------------------------------------------
// Against the x87 unit.

class Soft80AgainstX87 : public ::testing::Test {
  protected:
    void SetUp() override {
        if constexpr (!have_x87)
            GTEST_SKIP() << "long double is not the x87 format here";
    }
};

TEST_F(Soft80AgainstX87, Arithmetic) {
    for (const char op : {'+', '-', '*', '/'}) {
        Operands g(0x5eed0000ULL + static_cast<unsigned char>(op));
        const std::string what = std::string("results of ") + op;
        Failures failures(what.c_str());
        const long long n = scaled(6'000'000);
        for (long long i = 0; i < n; ++i) {
            const std::pair<Bits, Bits> operands = operand_pair(g, op);
            const Bits a = operands.first, b = operands.second;
            const Bits got = bits_of(apply(op, from(a), from(b)));
            const Bits unit = bits_of(apply(op, native(a), native(b)));
            failures.checked();
            if (got != unit)
                failures.fail([&] {
                    return hex(a) + " " + op + " " + hex(b) + ": soft80 " + hex(got) + ", x87 " +
                           hex(unit);
                });
        }
    }
}

std::uint64_t quieted(std::uint64_t d) {
    const bool nan = (d & (0x7ffULL << 52)) == (0x7ffULL << 52) && (d << 12) != 0;
    return nan ? d | (1ULL << 51) : d;
}

// Mixed operands as the program writes them: the double or int converted
// first, then the operation.
TEST_F(Soft80AgainstX87, MixedOperands) {
    Operands g(0x313);
    Failures failures("mixed operations");
    const long long n = scaled(1'000'000);
    for (long long i = 0; i < n; ++i) {
        const Bits a = g.any();
        // A signalling NaN double is made quiet: the program's doubles come
        // from arithmetic and never are one, and where the compiler folds the
        // double into the x87 instruction (faddl m64) the unit compares it
        // unquieted, whereas C++ converts it to long double first.
        const double x = tabfunc::bit_cast<double>(quieted(g.rng().next()));
        const int k = static_cast<int>(g.rng().next());
        const soft80 s = from(a);
        const long double l = native(a);
        const Bits got[] = {bits_of(s + x), bits_of(x - s), bits_of(s * k), bits_of(k / s)};
        const Bits unit[] = {bits_of(l + x), bits_of(x - l), bits_of(l * k), bits_of(k / l)};
        for (int j = 0; j < 4; ++j) {
            failures.checked();
            if (got[j] != unit[j])
                failures.fail([&] {
                    return "operation " + std::to_string(j) + " on " + hex(a) + ", " + hex(x) +
                           ", " + std::to_string(k) + ": soft80 " + hex(got[j]) + ", x87 " +
                           hex(unit[j]);
                });
        }
    }
}

TEST_F(Soft80AgainstX87, StoreToDouble) {
    Operands g(0x570e);
    Rng &rng = g.rng();
    Failures failures("stores to double");
    const long long n = scaled(6'000'000);
    for (long long i = 0; i < n; ++i) {
        Bits x = g.any();
        const int kind = static_cast<int>(rng.range(0, 99));
        if (kind < 30) {
            // Ties at 53 bits and their neighbours, across the double range.
            x = g.normal(bias - 1022, bias + 1023);
            x.sig = (x.sig & ~0x7ffULL) | static_cast<std::uint64_t>(0x400 + rng.range(-1, 1));
        } else if (kind < 60) {
            // Double subnormals and the edge below them, with the tie at the
            // reduced precision.
            x = g.normal(bias - 1022 - 60, bias - 1022);
            const int shift = 11 + (bias - 1022) - exponent(x);
            if (shift < 64 && rng.chance(60)) {
                const std::uint64_t low = (1ULL << shift) - 1;
                x.sig = (x.sig & ~low) |
                        ((low >> 1) + 1 + static_cast<std::uint64_t>(rng.range(-1, 1)));
            }
        } else if (kind < 70) {
            // Next to overflow: the largest double's neighbourhood.
            x = g.normal(bias + 1022, bias + 1024);
            const int zeros = static_cast<int>(rng.range(0, 13));
            x.sig = ~0ULL << zeros >> rng.range(0, 3) | int_bit;
        }
        const double got = static_cast<double>(from(x));
        const double unit = static_cast<double>(native(x));
        failures.checked();
        if (tabfunc::bit_cast<std::uint64_t>(got) != tabfunc::bit_cast<std::uint64_t>(unit))
            failures.fail(
                [&] { return hex(x) + " stores as " + hex(got) + ", x87 gives " + hex(unit); });
    }
}

TEST_F(Soft80AgainstX87, OtherConversions) {
    Operands g(0xc0de);
    Rng &rng = g.rng();
    Failures failures("conversions");
    const long long n = scaled(3'000'000);
    for (long long i = 0; i < n; ++i) {
        // From double, any bits.
        const double x = tabfunc::bit_cast<double>(rng.next());
        failures.checked();
        if (bits_of(soft80(x)) != bits_of(static_cast<long double>(x)))
            failures.fail(
                [&] { return "double " + hex(x) + " loads as " + hex(bits_of(soft80(x))); });
        // From integers of every length.
        const std::int64_t raw = static_cast<std::int64_t>(rng.next());
        const std::int64_t k = raw >> rng.range(0, 63);
        const int k32 = static_cast<int>(k);
        failures.checked();
        if (bits_of(soft80(k)) != bits_of(static_cast<long double>(k)) ||
            bits_of(soft80(k32)) != bits_of(static_cast<long double>(k32)))
            failures.fail([&] { return "integer " + std::to_string(k) + " loads differently"; });
        // To int: mostly values near the int range, where truncation and
        // the range check matter.
        Bits y = g.any();
        if (rng.chance(70))
            y = g.normal(bias - 2, bias + 33);
        failures.checked();
        if (static_cast<int>(from(y)) != native_int(native(y)))
            failures.fail([&] {
                return hex(y) + " to int: soft80 " + std::to_string(static_cast<int>(from(y))) +
                       ", x87 " + std::to_string(native_int(native(y)));
            });
    }
}

TEST_F(Soft80AgainstX87, Comparisons) {
    Operands g(0xc033);
    Rng &rng = g.rng();
    Failures failures("comparisons");
    const long long n = scaled(2'000'000);
    for (long long i = 0; i < n; ++i) {
        const Bits a = g.any();
        Bits b = g.any();
        const int kind = static_cast<int>(rng.range(0, 9));
        if (kind < 2)
            b = a;
        else if (kind < 4)
            b = {static_cast<std::uint16_t>(a.se ^ 0x8000), a.sig};
        else if (kind < 6 && (a.sig & int_bit) != 0)
            b = {a.se, a.sig + static_cast<std::uint64_t>(rng.range(-1, 1))};
        if ((b.se & 0x7fff) != 0 && (b.sig & int_bit) == 0)
            b = a;
        const soft80 s = from(a), t = from(b);
        const long double l = native(a), m = native(b);
        const unsigned got =
            (s < t) | (s <= t) << 1 | (s > t) << 2 | (s >= t) << 3 | (s == t) << 4 | (s != t) << 5;
        const unsigned unit =
            (l < m) | (l <= m) << 1 | (l > m) << 2 | (l >= m) << 3 | (l == m) << 4 | (l != m) << 5;
        failures.checked();
        if (got != unit)
            failures.fail([&] {
                return hex(a) + " vs " + hex(b) + ": soft80 " + std::to_string(got) + ", x87 " +
                       std::to_string(unit);
            });
    }
}

// ---------------------------------------------------------------------------
// Against the x87 unit's results recorded as a digest, so that a target
// without the unit checks the same hard cases: a fixed run of the
// generators above, every result's bits hashed in order. Where the unit is
// there, its own digest of the run must equal the recorded one (if the
// generators change, the failure gives the new value to record), and on
// every target soft80's digest must equal it too.

template <class T> T value_of(Bits b) {
    if constexpr (std::is_same_v<T, soft80>)
        return from(b);
    else
        return native(b);
}

template <class T> int to_int(T x) {
    if constexpr (std::is_same_v<T, soft80>)
        return static_cast<int>(x);
    else
        return native_int(x);
}

template <class T> std::uint64_t digest_of_fixed_run() {
    constexpr long long n = 300'000;
    std::uint64_t h = 0;
    auto mix = [&h](std::uint64_t v) {
        h = (h ^ v) * 0x9e3779b97f4a7c15ULL;
        h ^= h >> 29;
    };
    for (const char op : {'+', '-', '*', '/'}) {
        Operands g(0xd16e5700ULL + static_cast<unsigned char>(op));
        for (long long i = 0; i < n; ++i) {
            const std::pair<Bits, Bits> ab = operand_pair(g, op);
            const Bits r = bits_of(apply(op, value_of<T>(ab.first), value_of<T>(ab.second)));
            mix(r.se);
            mix(r.sig);
        }
    }
    Operands g(0xd16e57);
    for (long long i = 0; i < n; ++i) {
        Bits x = g.any();
        if (g.rng().chance(50)) { // the double subnormal edge and ties at 53 bits
            x = g.normal(bias - 1022 - 60, bias - 1022 + 2);
            x.sig = (x.sig & ~0x7ffULL) | 0x400;
        }
        const T v = value_of<T>(x), w = value_of<T>(g.any());
        mix(tabfunc::bit_cast<std::uint64_t>(static_cast<double>(v)));
        mix(static_cast<std::uint32_t>(to_int(value_of<T>(g.normal(bias - 2, bias + 33)))));
        mix(static_cast<std::uint64_t>((v < w) | (v <= w) << 1 | (v == w) << 2 | (v != w) << 3));
    }
    return h;
}

TEST(Soft80AgainstRecordedX87, DigestOfAFixedRun) {
    constexpr std::uint64_t recorded = 0xee0b86854eadafe5;
    if constexpr (have_x87) {
        const std::uint64_t unit = digest_of_fixed_run<long double>();
        EXPECT_EQ(unit, recorded) << "the x87 unit's digest of the run is now " << std::hex << "0x"
                                  << unit << ": record that";
    }
    EXPECT_EQ(digest_of_fixed_run<soft80>(), recorded);
}

// ---------------------------------------------------------------------------
// Against Boost's binary float with a 64-bit significand and the x87
// exponent range, on every target. Boost has no denormals, x87 NaNs or
// signed zero rules, so the operands are finite nonzero doubles, a chain
// stops at a zero, and four steps of * and / on doubles stay far inside
// the normal range.

using Boost80 = boost::multiprecision::cpp_bin_float_double_extended;

Bits bits_of(const Boost80 &x) {
    const auto &be = x.backend();
    static_assert(sizeof(be.bits().limbs()[0]) == 8);
    const auto e = static_cast<int>(be.exponent()) + bias;
    return {static_cast<std::uint16_t>((be.sign() ? 0x8000 : 0) | e), be.bits().limbs()[0]};
}

// Boost 1.74 rounds a difference of operands whose exponents are exactly 65
// apart as a tie, as if the smaller one were half an ulp of the larger: it
// rounds to even where the x87 unit (and the exact result) keep the larger.
bool boost_subtraction_defect(Bits a, Bits b, char op) {
    const bool opposite = ((a.se ^ b.se) & 0x8000) != 0;
    const bool subtracts = (op == '+' && opposite) || (op == '-' && !opposite);
    return subtracts && std::abs(exponent(a) - exponent(b)) == 65;
}

TEST(Soft80AgainstBoost, ChainsOfDoubles) {
    Rng rng(0xb0057);
    Failures failures("chain steps");
    const long long n = scaled(1'000'000);
    auto operand = [&](double previous) {
        double x = 0;
        const int kind = static_cast<int>(rng.range(0, 9));
        if (kind < 4) { // anywhere, subnormals included
            do {
                const std::uint64_t bits = rng.next() & ~(0x7ffULL << 52);
                const auto e = static_cast<std::uint64_t>(rng.range(0, 2046));
                x = tabfunc::bit_cast<double>(bits | (e << 52));
            } while (x == 0);
        } else if (kind < 7) { // near the previous value: cancellation
            x = previous * (1 + (rng.unit() - 0.5) * 0x1p-40);
            if (x == 0 || !std::isfinite(x))
                x = 1.5;
        } else if (kind < 9) { // few bits: exact results and ties
            const auto digits = static_cast<double>(rng.range(1, 1 << 20));
            x = std::ldexp(digits, static_cast<int>(rng.range(-80, 80)));
        } else { // 64-bit ties in sums: half an ulp of the previous value
            x = std::ldexp(previous, -64);
            if (x == 0 || !std::isfinite(x))
                x = 0x1p-1000;
        }
        return rng.chance(50) ? -x : x;
    };
    for (long long i = 0; i < n; ++i) {
        double x = operand(1.0);
        soft80 s = x;
        Boost80 r = x;
        for (int step = 0; step < 4; ++step) {
            const double y = operand(static_cast<double>(s));
            const char op = "+-*/"[rng.range(0, 3)];
            const Bits before = bits_of(s);
            if (boost_subtraction_defect(before, bits_of(soft80(y)), op))
                break;
            s = apply(op, s, soft80(y));
            switch (op) {
            case '+':
                r += y;
                break;
            case '-':
                r -= y;
                break;
            case '*':
                r *= y;
                break;
            default:
                r /= y;
                break;
            }
            failures.checked();
            const bool zero = s.significand() == 0;
            if (zero != (r == 0) || (!zero && bits_of(s) != bits_of(r))) {
                failures.fail([&] {
                    return hex(before) + " " + op + " " + hex(y) + ": soft80 " + hex(bits_of(s)) +
                           ", Boost " + hex(bits_of(r));
                });
                break;
            }
            if (zero)
                break;
            failures.checked();
            const double stored = static_cast<double>(s), expected = r.convert_to<double>();
            if (tabfunc::bit_cast<std::uint64_t>(stored) !=
                tabfunc::bit_cast<std::uint64_t>(expected))
                failures.fail([&] {
                    return hex(bits_of(s)) + " stores as " + hex(stored) + ", Boost gives " +
                           hex(expected);
                });
        }
    }
}

} // namespace
