// The sine's accurate path (src/arith/sine_accurate.cpp) alone, without the
// fast path in front of it: it must round correctly wherever it is asked,
// not only where the fast path gives up, so that a fast path that gives up
// more often stays right.
#include "arith/sine_accurate.h"
#include "sine_arguments.h"
#include "sine_cases.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifdef SINE_TEST_MPFR
#include "tools/mpfr_reference.h"
#endif

namespace {

using testing_support::bits;
using testing_support::hex;

using tabfunc::sine_detail::accurate_sine;

// Every row of the table from 2^-26 on, where the path is defined: either
// side of pi/4 (where the reduction starts) and of each binade, the
// doubles closest to multiples of pi/2, the largest.
TEST(AccurateSine, EachRowOfTheTable) {
    for (const auto &c : sine_cases::cases) {
        if (!(std::fabs(c.x) >= 0x1p-26))
            continue;
        EXPECT_EQ(bits(accurate_sine(c.x)), bits(c.exact))
            << "accurate_sine(" << hex(c.x) << ") = " << hex(accurate_sine(c.x)) << ", expected "
            << hex(c.exact) << " (" << c.why << ")";
    }
}

// The published hard cases, held to the digests of their correctly
// rounded sines.
TEST(AccurateSine, PublishedHardestToRound) {
    const auto xs = sine_arguments::hard_cases(TABFUNC_TEST_DATA "/sin-hard-cases.txt");
    std::vector<double> in_range;
    for (const double x : xs)
        if (std::fabs(x) >= 0x1p-26)
            in_range.push_back(x);
    // The hard cases below 2^-26 are a handful of boundary values at the
    // start of the file; the digests cover the file whole.
    ASSERT_EQ(in_range.size(), xs.size() - 6);
    const auto sine = [](double x) { return std::fabs(x) >= 0x1p-26 ? accurate_sine(x) : x; };
    const auto got = sine_arguments::block_digests(xs, sine_arguments::hard_block, sine);
    ASSERT_EQ(got.size(), std::size(sine_cases::hard_digests));
    for (std::size_t b = 0; b < got.size(); ++b)
        EXPECT_EQ(got[b], sine_cases::hard_digests[b]) << "block " << b;
}

#ifdef SINE_TEST_MPFR
// Random arguments over every binade from 2^-26 to the largest double.
TEST(AccurateSine, RandomArgumentsAgainstMpfr) {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    testing_support::Rng rng(31);
    const int count = testing_support::sanitized ? 20000 : 100000;
    for (int n = 0; n < count;) {
        const double x = sine_arguments::spread_over_binades(rng);
        if (!(std::fabs(x) >= 0x1p-26))
            continue;
        ++n;
        ASSERT_EQ(bits(accurate_sine(x)), bits(correctly_rounded_sine(x))) << hex(x);
    }
}
#endif

} // namespace
