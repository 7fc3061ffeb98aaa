// The sine (src/arith/sine.cpp) is the correctly rounded sine, bit for bit:
// on its special values, on the table of hard arguments of sine_cases.h
// (huge ones, the doubles closest to multiples of pi/2, the ends of each
// range), on the published cases hardest to round and their negatives, and
// on a million random doubles spread over every binade.
//
// With MPFR (SINE_TEST_MPFR) each value is compared with MPFR's; without
// (the cross builds), each block of values with the digest MPFR's values
// gave on the machine that made sine_cases.h, so that every build is held
// to the same bits.
#include "arith/sine.h"
#include "sine_arguments.h"
#include "sine_cases.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#ifdef SINE_TEST_MPFR
#include "tools/mpfr_reference.h"
#endif

namespace {

using testing_support::bits;
using testing_support::hex;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The special values and the edges of x's own range, bit for bit: NaN for
// NaN and the infinities, x itself below 2^-26 (zeros with their sign),
// and the first doubles whose sine is not x.
TEST(SineSpecialValues, AreAsRoundingToNearestGivesThem) {
    EXPECT_TRUE(std::isnan(tabfunc::sine(nan)));
    EXPECT_TRUE(std::isnan(tabfunc::sine(-nan)));
    EXPECT_TRUE(std::isnan(tabfunc::sine(inf)));
    EXPECT_TRUE(std::isnan(tabfunc::sine(-inf)));
    struct Row {
        double x, sine;
    };
    const Row rows[] = {
        {0.0, 0.0},
        {-0.0, -0.0},
        {0x1p-1074, 0x1p-1074},
        {0x0.fffffffffffffp-1022, 0x0.fffffffffffffp-1022},
        {0x1p-1022, 0x1p-1022},
        {1e-300, 1e-300},
        {0x1.fffffffffffffp-27, 0x1.fffffffffffffp-27},
        // From 2^-26 on sin x may round below x: at 2^-26 itself it does
        // not, x^3/6 being two thirds of the quarter ulp it would need.
        {0x1p-26, 0x1p-26},
        // The first hard case, whose sine lies just above a midpoint below x.
        {0x1.7137449123ef7p-26, 0x1.7137449123ef6p-26},
        {1, 0x1.aed548f090ceep-1},
        {0x1.921fb54442d18p+0, 1}, // the double nearest pi/2
    };
    for (const Row &r : rows) {
        EXPECT_EQ(bits(tabfunc::sine(r.x)), bits(r.sine)) << "sine(" << hex(r.x) << ")";
        EXPECT_EQ(bits(tabfunc::sine(-r.x)), bits(-r.sine)) << "sine(" << hex(-r.x) << ")";
    }
}

TEST(SineCases, EachRowIsTheCorrectlyRoundedSine) {
    for (const auto &c : sine_cases::cases)
        EXPECT_EQ(bits(tabfunc::sine(c.x)), bits(c.exact))
            << "sine(" << hex(c.x) << ") = " << hex(tabfunc::sine(c.x)) << ", expected "
            << hex(c.exact) << " (" << c.why << ")";
}

// Holds `f` over `xs` to the correctly rounded sine: each value to MPFR's
// where MPFR is here, and each block of values to its digest in
// `expected`, computed from MPFR's values, everywhere. Checks the first
// `blocks` blocks.
template <class F>
void expect_correctly_rounded(const std::vector<double> &xs, int block,
                              const std::uint64_t *expected, std::size_t blocks, F f) {
    std::vector<double> first(
        xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(std::min(
                                     xs.size(), blocks * static_cast<std::size_t>(block))));
#ifdef SINE_TEST_MPFR
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    int wrong = 0;
    for (const double x : first) {
        const double y = f(x), exact = correctly_rounded_sine(x);
        if (bits(y) != bits(exact) && ++wrong <= 20)
            ADD_FAILURE() << "sine(" << hex(x) << ") = " << hex(y) << ", MPFR's " << hex(exact);
    }
    EXPECT_EQ(wrong, 0);
#endif
    const std::vector<std::uint64_t> got = sine_arguments::block_digests(first, block, f);
    ASSERT_EQ(got.size(), std::min(blocks, got.size()));
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "the sines of block " << i << " (arguments "
                                       << i * static_cast<std::size_t>(block) << " on) differ";
}

TEST(SineHardCases, PublishedHardestToRoundAndTheirNegatives) {
    const auto xs = sine_arguments::hard_cases(TABFUNC_TEST_DATA "/sin-hard-cases.txt");
    ASSERT_EQ((xs.size() + sine_arguments::hard_block - 1) / sine_arguments::hard_block,
              std::size(sine_cases::hard_digests));
    expect_correctly_rounded(xs, sine_arguments::hard_block, sine_cases::hard_digests,
                             std::size(sine_cases::hard_digests), tabfunc::sine);
}

// Under an emulator the first 1/TABFUNC_TEST_SCALE of the blocks.
TEST(SineRandom, AMillionDoublesSpreadOverEveryBinade) {
    const std::size_t blocks = std::size(sine_cases::random_digests);
    expect_correctly_rounded(sine_arguments::random_arguments(), sine_arguments::random_block,
                             sine_cases::random_digests,
                             std::max<std::size_t>(1, blocks / testing_support::scale_down()),
                             tabfunc::sine);
}

// sin is odd, at every argument, reduced or not.
TEST(SineRandom, Odd) {
    testing_support::Rng rng(7);
    for (int i = 0; i < 200000; ++i) {
        const double x = std::abs(sine_arguments::spread_over_binades(rng));
        ASSERT_EQ(bits(tabfunc::sine(-x)), bits(-tabfunc::sine(x))) << hex(x);
    }
}

} // namespace
