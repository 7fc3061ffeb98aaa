// Unit tests of the grids: point counts, abscissae and the refusal of a
// grid too large, through the record that counts them as the dialogue
// does. Expected values are worked out from the arithmetic itself.
#include "table_fixture.h"

#include "table/problem.h"

#include "table/grid.h"

namespace {

using namespace table_fixture;

// ---------------------------------------------------------------------------
// The grid

struct GridCase {
    const char *what;
    double begin, end, step;
    double points; // (end - begin) / step + 1 as stored
    int count;
    double last; // the last abscissa, when count > 0
};

// (end - begin) / step + 1 is held in long double and rounded once:
// - 1 / 0.1 is 10 - 5.6e-16, and 11 - 5.6e-16 rounds to 11 (half an ulp
//   of 11 is 8.9e-16);
// - 0.3 / 0.1 is 3 - 2.8e-16: 4 - 2.8e-16 is nearer to 4 - 4.4e-16, the
//   double below 4, than to 4;
// - 0.9 - 0.2 = 0.7 + 1.1e-17 is exact in long double, / 0.1 gives
//   7 - 2.8e-16, and 8 - 2.8e-16 rounds to 8 (a double difference would
//   round first and give 7.999999999999999);
// - 3 * 0.3 is exactly halfway between 0.9 and the double below it; the
//   tie goes to the even one below (0.8999999999999999, written 0.9);
// - 7 * 0.1 + 0.2 is 0.9 + 5e-17 and rounds to the double 0.9.
// An end below the beginning is an empty grid, also when the truncated
// quotient would be negative.
const GridCase grid_cases[] = {
    {"0 to 1 by 0.1", 0, 1, 0.1, 11, 11, 1},
    {"0 to 1 by 0.3", 0, 1, 0.3, 4.333333333333333, 4, 0.8999999999999999},
    {"0 to 0.3 by 0.1", 0, 0.3, 0.1, 3.9999999999999996, 3, 0.2},
    {"0.2 to 0.9 by 0.1", 0.2, 0.9, 0.1, 8, 8, 0.9},
    {"begin equal to end", 0.7, 0.7, 0.1, 1, 1, 0.7},
    {"end half a step below", 0, -0.05, 0.1, 0.5, 0, 0},
    {"end one step below", 0, -0.1, 0.1, 0, 0, 0},
    {"end one and a half steps below", 0, -0.15, 0.1, -0.4999999999999999, 0, 0},
    {"end two and a half steps below", 0, -0.25, 0.1, -1.4999999999999998, 0, 0},
    {"end ten steps below", 0, -1, 0.1, -9, 0, 0},
};

TEST_F(FuncTest, GridPointCountsAndLastAbscissa) {
    for (const GridCase &c : grid_cases) {
        SCOPED_TRACE(c.what);
        func f(c.begin, c.end, c.step);
        EXPECT_TRUE(same_value(c.points, f.points_value()));
        EXPECT_EQ(f.points_count(), c.count);
        EXPECT_TRUE(same_value(c.begin, f.abscissa(0)));
        if (c.count > 0) {
            EXPECT_TRUE(same_value(c.last, f.abscissa(c.count - 1)));
        }
    }
}

TEST_F(FuncTest, AbscissaTenFromMinusOneIsNotZero) {
    // 10 * 0.1 is exact in long double, 1 + 2^-54; adding -1 leaves 2^-54.
    func f(-1, 0, 0.1);
    ASSERT_EQ(f.points_count(), 11);
    EXPECT_EQ(bits(f.abscissa(10)), bits(5.551115123125783e-17));
    EXPECT_EQ(bits(f.abscissa(10)), bits(0x1p-54));

    // Its cube is 2^-162, exact; its sine is itself to double precision.
    func cube(-1, 0, 0.1);
    cube.massiv1();
    EXPECT_EQ(bits(cube.table()[10]), bits(0x1p-162));
    func sine(-1, 0, 0.1);
    sine.massiv2();
    EXPECT_EQ(bits(sine.table()[10]), bits(0x1p-54));
    console_text();

    cube.output();
    EXPECT_NE(console_text().find("\ny(10) = 1.71057e-049\n"), std::string::npos);
    sine.output();
    EXPECT_NE(console_text().find("\ny(10) = 5.55112e-017\n"), std::string::npos);
}

TEST_F(FuncTest, GridOfMorePointsThanAnIntHoldsIsRefused) {
    EXPECT_THROW(func(0, 1, 1e-10), tabfunc::TableProblem);
    EXPECT_THROW(func(0, 2147483647, 1), tabfunc::TableProblem); // 2147483648 points
    // The largest count is accepted; the constructor allocates no table.
    EXPECT_EQ(func(0, 2147483646, 1).points_count(), 2147483647);
    EXPECT_EQ(console_text(), "");
    EXPECT_TRUE(fs::is_empty("."));
}

} // namespace
