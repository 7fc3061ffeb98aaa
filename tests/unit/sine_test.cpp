// The program's sine on the arguments that break a C library's sin: huge
// ones, the doubles closest to multiples of pi/2 (where the reduction must
// keep 120 bits or more), negatives, subnormals and zeros; then, on Linux,
// against glibc's sin on millions of random arguments.
//
// The expected sines in sine_cases.h were computed on Linux with glibc and
// cross-checked with MPFR, which rounds correctly: a row holds both, and
// says where glibc is off (by up to thousands of ulps very close to
// multiples of pi/2, whose sines are below 1e-15). Every result must be
// within one ulp of the correctly rounded sine, and print the six digits
// glibc's value prints wherever that value is not within one ulp of a
// six-digit rounding boundary.
//
// Built with SINE_TEST_PLATFORM_SIN, the sine under test is the C library's
// sin: on the rows where glibc is off, glibc's own value is accepted too.
// Built with SINE_TEST_MPFR (Linux), the table of 2/pi of the reduced sine
// is checked against MPFR's, and the random test says which of glibc and
// the sine rounds correctly where they differ.
#include "arith/sine.h"
#include "sine_cases.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#ifdef SINE_TEST_MPFR
#include "arith/sine_reduction.h"
#include "tools/mpfr_reference.h"
#endif

using testing_support::Rng;
using testing_support::sanitized;

namespace {

constexpr bool platform_sin =
#ifdef SINE_TEST_PLATFORM_SIN
    true;
#else
    false;
#endif

constexpr double inf = std::numeric_limits<double>::infinity();

// Consecutive doubles have consecutive ordinals; both zeros have 0.
std::int64_t ordinal(double v) {
    const auto i = std::bit_cast<std::int64_t>(v);
    return i < 0 ? -(i & std::numeric_limits<std::int64_t>::max()) : i;
}

std::int64_t ulps_apart(double a, double b) {
    const std::int64_t d = ordinal(a) - ordinal(b);
    return d < 0 ? -d : d;
}

std::string hex(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// The text printf's %.6g gives.
std::string six_digits(double v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6).ptr;
    return std::string(text, end);
}

// Whether some double within one ulp of v prints other six digits.
bool near_six_digit_boundary(double v) {
    return six_digits(std::nextafter(v, inf)) != six_digits(v) ||
           six_digits(std::nextafter(v, -inf)) != six_digits(v);
}

TEST(SineHardArguments, WithinOneUlpOfTheCorrectlyRoundedSine) {
    int glibc_taken = 0;
    for (const auto &c : sine_cases::cases) {
        const double y = tabfunc::sine(c.x);
        if (ulps_apart(y, c.exact) <= 1)
            continue;
        if (platform_sin && y == c.glibc) {
            ++glibc_taken;
            continue;
        }
        ADD_FAILURE() << "sine(" << hex(c.x) << ") = " << hex(y) << ", " << ulps_apart(y, c.exact)
                      << " ulp from " << hex(c.exact) << " (" << c.why << ")";
    }
    if (glibc_taken > 0)
        std::printf("the C library's sin is more than one ulp off in %d rows, as glibc's is\n",
                    glibc_taken);
}

TEST(SineHardArguments, PrintsTheSixDigitsGlibcPrints) {
    int near_boundary = 0;
    for (const auto &c : sine_cases::cases) {
        if (near_six_digit_boundary(c.glibc)) {
            ++near_boundary;
            continue;
        }
        const double y = tabfunc::sine(c.x);
        EXPECT_EQ(six_digits(y), six_digits(c.glibc))
            << "sine(" << hex(c.x) << ") = " << hex(y) << " (" << c.why << ")";
    }
    // A six-digit boundary within one ulp is rare: if many rows were
    // skipped, the check itself would be wrong.
    EXPECT_LT(near_boundary, 10);
}

TEST(SineSpecialValues, NotANumberForNaNAndInfinities) {
    EXPECT_TRUE(std::isnan(tabfunc::sine(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(tabfunc::sine(-std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(tabfunc::sine(inf)));
    EXPECT_TRUE(std::isnan(tabfunc::sine(-inf)));
}

// Below 2^-26 the sine is x itself, bit for bit: the zeros keep their sign.
TEST(SineSpecialValues, TinyArgumentsAreTheirOwnSine) {
    for (double x : {0.0, 0x1p-1074, 0x1.23456789abcdep-1040, 0x0.fffffffffffffp-1022, 0x1p-1022,
                     1e-300, 1e-20, 0x1.fffffffffffffp-27}) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(tabfunc::sine(x)), std::bit_cast<std::uint64_t>(x))
            << hex(x);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(tabfunc::sine(-x)), std::bit_cast<std::uint64_t>(-x))
            << hex(-x);
    }
}

// sin is odd; the reduction works on |x| and must give the sign back.
TEST(SineRandom, Odd) {
    Rng rng(7);
    for (int i = 0; i < 200000; ++i) {
        const double x = std::bit_cast<double>(rng.next() & 0x7FFFFFFFFFFFFFFF);
        if (std::isnan(x) || std::isinf(x))
            continue;
        const double y = tabfunc::sine(x), z = tabfunc::sine(-x);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(z), std::bit_cast<std::uint64_t>(-y)) << hex(x);
    }
}

#ifdef __GLIBC__

// Against glibc's sin, which is within one ulp on arguments that are not
// extremely close to a multiple of pi/2, as random ones are not: the sine
// must be within one ulp everywhere and is mostly the same double.
TEST(SineRandom, WithinOneUlpOfGlibc) {
    struct Kind {
        const char *name;
        double (*draw)(Rng &);
        long checked = 0, differ = 0, sine_correct = 0, glibc_correct = 0;
    };
    Kind kinds[] = {
        {"any finite double", [](Rng &rng) { return std::bit_cast<double>(rng.next()); }},
        {"in [0, 1]", [](Rng &rng) { return rng.unit(); }},
        {"in (pi/4, 2^20)", [](Rng &rng) { return 0.8 + rng.unit() * (0x1p20 - 0.8); }},
        {"in [2^20, 2^1024)",
         [](Rng &rng) {
             return std::ldexp(1 + rng.unit(), 20 + int(rng.next() % 1004)) *
                    (rng.next() & 1 ? -1 : 1);
         }},
        {"near k pi/2, k < 2^20",
         [](Rng &rng) {
             const auto k = static_cast<long double>(rng.next() % (1 << 20));
             double x = double(k * 1.57079632679489661923132169163975144L);
             for (int n = int(rng.next() % 5); n > 0; --n)
                 x = std::nextafter(x, inf);
             return x;
         }},
    };
    const long per_kind = sanitized ? 100000 : 1000000;
    for (Kind &kind : kinds) {
        Rng rng(20240611);
        while (kind.checked < per_kind) {
            const double x = kind.draw(rng);
            if (std::isnan(x) || std::isinf(x))
                continue;
            ++kind.checked;
            const double y = tabfunc::sine(x), g = std::sin(x);
            if (y == g)
                continue;
            ++kind.differ;
            ASSERT_LE(ulps_apart(y, g), 1)
                << "sine(" << hex(x) << ") = " << hex(y) << ", glibc's sin " << hex(g);
#ifdef SINE_TEST_MPFR
            const double c = correctly_rounded_sine(x);
            kind.sine_correct += y == c;
            kind.glibc_correct += g == c;
#endif
        }
        std::printf("%-22s %ld arguments, %ld sines not glibc's (%.4f%%)", kind.name, kind.checked,
                    kind.differ, 100.0 * double(kind.differ) / double(kind.checked));
#ifdef SINE_TEST_MPFR
        std::printf(": %ld rounded correctly by the sine, %ld by glibc", kind.sine_correct,
                    kind.glibc_correct);
#endif
        std::printf("\n");
    }
}

#endif // __GLIBC__

#ifdef SINE_TEST_MPFR
// The reduction a = k pi/2 + (h + l) against MPFR, on both sides of each
// method's range: Cody and Waite's three-part subtraction below 2^20,
// which gives up where r is too small for its parts, and Payne and Hanek's
// above and in its place; k must be one of the two nearest counts of pi/2
// and r right to within 2^-75 of itself, as the first method promises. Arguments near
// multiples of pi/2 come from the hard cases.
TEST(SineReduction, ExactOnBothSidesOfEachMethodsRange) {
    std::vector<double> arguments = {0x1.921fb54442d19p-1,
                                     1,
                                     3,
                                     0x1p19,
                                     std::nextafter(0x1p20, 0),
                                     0x1p20,
                                     std::nextafter(0x1p20, inf),
                                     1.6e6,
                                     1.7e6,
                                     0x1p21,
                                     3.5e6,
                                     4.1e6,
                                     std::nextafter(0x1p22, 0),
                                     0x1p30,
                                     0x1p53,
                                     1e22,
                                     1e300,
                                     std::numeric_limits<double>::max()};
    for (const auto &c : sine_cases::cases)
        if (std::fabs(c.x) > 0x1.921fb54442d18p-1 && std::isfinite(c.x))
            arguments.push_back(std::fabs(c.x));
    mpfr_t half_pi, q, k, r, got;
    mpfr_inits2(2400, half_pi, q, k, r, got, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(half_pi, MPFR_RNDN);
    mpfr_div_2ui(half_pi, half_pi, 1, MPFR_RNDN);
    for (const double a : arguments) {
        const tabfunc::sine_detail::Reduced reduced = tabfunc::sine_detail::reduce(a);
        // The nearest multiple of pi/2 whose count is the reduction's k
        // modulo 4: within pi/4 and a little, either of two may be taken.
        mpfr_set_d(q, a, MPFR_RNDN);
        mpfr_div(q, q, half_pi, MPFR_RNDN);
        mpfr_round(k, q);
        mpfr_fmod_ui(r, k, 4, MPFR_RNDN);
        const long off =
            static_cast<long>(reduced.k % 4) - static_cast<long>(mpfr_get_ui(r, MPFR_RNDN));
        const long step = off == 3 ? -1 : off == -3 ? 1 : off;
        EXPECT_LE(std::labs(step), 1) << "k of " << hex(a) << " is off by two";
        mpfr_add_si(k, k, step, MPFR_RNDN);
        mpfr_set_d(r, a, MPFR_RNDN);
        mpfr_mul(q, k, half_pi, MPFR_RNDN);
        mpfr_sub(r, r, q, MPFR_RNDN); // a - k pi/2
        mpfr_set_ld(got, reduced.h, MPFR_RNDN);
        mpfr_add_d(got, got, static_cast<double>(reduced.l), MPFR_RNDN);
        // l is far below h: its double is within 2^-53 of it, 2^-116 of h.
        mpfr_sub(got, got, r, MPFR_RNDN);
        mpfr_abs(got, got, MPFR_RNDN);
        mpfr_abs(r, r, MPFR_RNDN);
        mpfr_mul_2si(r, r, -75, MPFR_RNDN);
        EXPECT_LE(mpfr_cmp(got, r), 0) << "reduction of " << hex(a) << " is off";
    }
    mpfr_clears(half_pi, q, k, r, got, static_cast<mpfr_ptr>(nullptr));
}

// A wrong word in the table would spoil the sines of some binades only.
TEST(SineTwoOverPi, TableHoldsTheBitsOfTwoOverPi) {
    using tabfunc::sine_detail::two_over_pi;
    using tabfunc::sine_detail::two_over_pi_words;
    mpfr_t v, word;
    mpfr_init2(v, 1600);
    mpfr_init2(word, 1600);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_ui_div(v, 2, v, MPFR_RNDN);
    mpfr_div_2ui(v, v, 64, MPFR_RNDN); // the table's 64 leading zero bits
    for (int i = 0; i < two_over_pi_words; ++i) {
        mpfr_mul_2ui(v, v, 32, MPFR_RNDN);
        mpfr_floor(word, v);
        mpfr_sub(v, v, word, MPFR_RNDN);
        const auto expected = static_cast<std::uint32_t>(mpfr_get_ui(word, MPFR_RNDN));
        char text[40];
        std::snprintf(text, sizeof text, "word %d: %08X, expected %08X", i, two_over_pi[i],
                      expected);
        EXPECT_EQ(two_over_pi[i], expected) << text;
    }
    mpfr_clear(v);
    mpfr_clear(word);
}
#endif

} // namespace
