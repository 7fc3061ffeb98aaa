// The exact cube: rows worked out with exact rational arithmetic (the
// cube of the double as a fraction, rounded once to the nearest double,
// ties to even), then, where MPFR is at hand, every tie of 53 bits a cube
// can make and its neighbours, at scales across the whole range, and a
// random sample, against MPFR; and how often the C library's pow differs.
#include "arith/cube.h"
#include "compat/std_compat.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#ifdef CUBE_TEST_MPFR
#include "tools/mpfr_reference.h"
#endif

namespace {

using testing_support::bits;

struct Row {
    double x;
    double cube;
    const char *why;
};

TEST(Cube, RowsRoundedOnce) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {2, 8, "small integers are exact"},
        {-3, -27, "the sign goes through"},
        {0.5, 0.125, "a power of two"},
        {0x1.6f0068db8bac7p-13, 0x1.7921eac14849dp-38, "0.000175, which 64-bit MinGW-w64 misses"},
        {0x1.249ad2594c37dp+332, 0x1.7e43c8800759cp+996, "1e100, which 64-bit MinGW-w64 misses"},
        {0x1.999999999999ap-4, 0x1.0624dd2f1a9fdp-10, "0.1, which is not 1/10"},
        {208065, 0x1.00011add69b20p+53, "208065 cubed has 54 bits: a tie, to even"},
        {208067, 0x1.0002feaf4642ep+53, "another tie of 54 bits, to even"},
        {0x1.2f95c7c289dcap+0, 0x1.aaef41040b2a9p+0,
         "a tie in every bit of m³ above its lowest word, which alone rounds it up"},
        {0x1p-358, 0x1p-1074, "the smallest subnormal, exactly"},
        {0x1.4p-358, 0x1p-1073, "a subnormal, rounded once"},
        {0x1.9p-359, 0, "below half the smallest subnormal"},
        {0x1.5p-342, 0x0.242dp-1022, "just below the normal range"},
        {0x1.428a2f98d728ap+341, 0x1.ffffffffffffcp+1023, "the largest finite cube"},
        {0x1.428a2f98d728bp+341, inf, "the smallest cube that overflows"},
        {-0x1.428a2f98d728bp+341, -inf, "overflows to minus infinity"},
        {0x1p-1074, 0, "the smallest subnormal cubed"},
        {inf, inf, "infinity"},
        {-inf, -inf, "minus infinity"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(bits(tabfunc::cube(r.x)), bits(r.cube)) << r.why;
}

TEST(Cube, ZerosKeepTheirSignAndNanStaysNan) {
    EXPECT_EQ(bits(tabfunc::cube(0.0)), bits(0.0));
    EXPECT_EQ(bits(tabfunc::cube(-0.0)), bits(-0.0));
    EXPECT_EQ(bits(tabfunc::cube(-0x1p-1074)), bits(-0.0));
    EXPECT_TRUE(std::isnan(tabfunc::cube(std::nan(""))));
}

#ifdef CUBE_TEST_MPFR

// Every odd m whose cube has 54 bits is a tie for 53, and m 2^j for every
// j that keeps the cube finite gives the same ties in each binade, down to
// the subnormals, where fewer bits are kept and other ties come about.
std::vector<double> hard_cases() {
    std::vector<double> xs;
    const double scales[] = {0x1p-400, 0x1p-377, 0x1p-370, 0x1p-360, 0x1p-358, 0x1p-352, 0x1p-345,
                             0x1p-100, 0x1p-1,   1,        0x1p+100, 0x1p+300, 0x1p+323, 0x1p+324};
    for (std::uint64_t m = 208065; m < 262144; m += 2) {
        const std::uint64_t c = m * m * m;
        if (c < (std::uint64_t{1} << 53) || c >= (std::uint64_t{1} << 54))
            continue;
        for (const double s : scales) {
            const double x = static_cast<double>(m) * s;
            xs.push_back(x);
            xs.push_back(std::nextafter(x, 0));
            xs.push_back(std::nextafter(x, 1e308));
        }
    }
    return xs;
}

class CubeAgainstMpfr : public testing::Test {
  protected:
    void SetUp() override {
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
    }
    void TearDown() override {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
};

// Counts and reports where the C library's pow differs from MPFR.
struct Differences {
    long cube = 0, pow = 0, checked = 0;
    void check(double x) {
        const double exact = correctly_rounded_cube(x);
        ++checked;
        if (bits(tabfunc::cube(x)) != bits(exact)) {
            if (++cube <= 5)
                ADD_FAILURE() << "cube(" << std::hexfloat << x << ") = " << tabfunc::cube(x)
                              << ", correctly rounded " << exact;
        }
        volatile double three = 3;
        if (bits(std::pow(x, static_cast<double>(three))) != bits(exact))
            ++pow;
    }
    ~Differences() {
        std::printf("%ld cubes checked against MPFR: the exact cube differs at %ld, the C "
                    "library's pow at %ld\n",
                    checked, cube, pow);
    }
};

TEST_F(CubeAgainstMpfr, TiesAndTheirNeighboursAtEveryScale) {
    Differences d;
    for (const double x : hard_cases()) {
        d.check(x);
        d.check(-x);
    }
    EXPECT_EQ(d.cube, 0);
}

// Doubles with random bits over the whole range, and uniform in [0, 1] as
// the tables' grids mostly are.
TEST_F(CubeAgainstMpfr, RandomDoubles) {
    const long n = 1000000 / testing_support::scale_down() / (testing_support::sanitized ? 10 : 1);
    testing_support::Rng rng(20261225);
    Differences d;
    for (long i = 0; i < n; ++i) {
        const double any = tabfunc::bit_cast<double>(rng.next());
        if (std::isfinite(any))
            d.check(any);
        d.check(rng.unit());
    }
    EXPECT_EQ(d.cube, 0);
}

#endif // CUBE_TEST_MPFR

} // namespace
