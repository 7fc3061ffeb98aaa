// The numerical routines on plain tables, at the boundaries their comments
// list: rows of inputs and the values worked out by hand. Every expected
// value here is exact in binary, so each row holds to the bit.
#include "table/numerics.h"
#include "table_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using tabfunc::Operation;
using table_fixture::expect_table;
using table_fixture::nan_value;
using table_fixture::same_value;

constexpr double inf = std::numeric_limits<double>::infinity();

struct CombineRow {
    Operation op;
    std::vector<double> left, right, expected;
};

// IEEE arithmetic with no checks: x/0 is infinite, 0/0 NaN, signed zeros
// kept.
const CombineRow combine_rows[] = {
    {Operation::sum, {1, -0.0, 0.5}, {2, -0.0, -0.5}, {3, -0.0, 0}},
    {Operation::difference, {1, 0, inf}, {2, -0.0, inf}, {-1, 0, nan_value}},
    {Operation::quotient, {1, -1, 0, 3}, {0, 0, 0, 4}, {inf, -inf, nan_value, 0.75}},
    {Operation::product, {1.5, -0.0, inf}, {-2, 3, 0}, {-3, -0.0, nan_value}},
};

TEST(CombineTest, EachOperationElementByElement) {
    for (const CombineRow &row : combine_rows) {
        std::vector<double> out(row.left.size());
        tabfunc::combine(row.op, row.left.data(), row.right.data(), out.data(),
                         static_cast<int>(out.size()));
        SCOPED_TRACE(static_cast<int>(row.op));
        expect_table(row.expected, out);
    }
}

// The dialogue combines in place, into the sines' table.
TEST(CombineTest, OutputMayBeEitherOperand) {
    std::vector<double> left{8, 1}, right{2, 4};
    tabfunc::combine(Operation::quotient, left.data(), right.data(), right.data(), 2);
    expect_table({4, 0.25}, right);
    tabfunc::combine(Operation::difference, left.data(), right.data(), left.data(), 2);
    expect_table({4, 0.75}, left);
}

struct ResampleRow {
    const char *what;
    std::vector<double> values;
    double x0, step, h;
    std::vector<double> expected;
};

const ResampleRow resample_rows[] = {
    {"at and between old points", {0, 10, 20}, 0, 1, 0.5, {0, 5, 10, 15, 20}},
    {"past the last point the last segment goes on", {0, 10, 40}, 0, 1, 1.5, {0, 25, 70, 115}},
    {"a grid away from zero", {4, 2}, -1, 2, 0.5, {4, 3.5, 3, 2.5, 2}},
    {"far past the end", {0, 10, 20}, 0, 1, 1000, {0, 10000}},
    {"one point gives its value everywhere", {7}, 3, 1, 0.25, {7, 7, 7}},
    {"an empty table gives NaN", {}, 0, 1, 1, {nan_value, nan_value}},
    // (x - xk) * (v[k+1] - v[k]) is 0 * inf at the segment's own start.
    {"an infinite old value: NaN wherever the formula meets 0 * inf",
     {0, inf, 0},
     0,
     1,
     0.5,
     {nan_value, inf, nan_value, nan_value, nan_value}},
};

TEST(ResampleTest, BoundaryRows) {
    for (const ResampleRow &row : resample_rows) {
        SCOPED_TRACE(row.what);
        std::vector<double> out(row.expected.size());
        const int count = static_cast<int>(row.values.size());
        tabfunc::resample(row.values.data(), count, row.x0, row.step, row.h, out.data(),
                          static_cast<int>(out.size()));
        expect_table(row.expected, out);
    }
}

struct FitRow {
    const char *what;
    std::vector<double> values;
    double x0, h;
    double a, b;
};

// Sums of small integers are exact, so these lines come back whole.
const FitRow fit_rows[] = {
    {"points on a line", {1, 3, 5, 7, 9}, 0, 1, 2, 1},
    {"a falling line on a grid by a half", {4, 3, 2}, -1, 0.5, -2, 2},
    {"a level line", {5, 5, 5, 5}, 1, 1, 0, 5},
    {"two points", {1, 0}, 0, 1, -1, 1},
    {"no points: 0/0", {}, 0, 1, nan_value, nan_value},
    {"one point at x = 0: the sums are exact and give 0/0", {5}, 0, 1, nan_value, nan_value},
    {"a NaN anywhere", {1, nan_value, 3}, 0, 1, nan_value, nan_value},
};

TEST(FitLineTest, BoundaryRows) {
    for (const FitRow &row : fit_rows) {
        SCOPED_TRACE(row.what);
        const tabfunc::Line line = tabfunc::fit_line(
            row.values.data(), static_cast<int>(row.values.size()), row.x0, row.h);
        EXPECT_TRUE(same_value(row.a, line.a));
        EXPECT_TRUE(same_value(row.b, line.b));
    }
}

// Points that miss the line by +1, -1, -1, +1 around y = x: least squares
// gives the line itself back, slope 1 and intercept 0.
TEST(FitLineTest, SymmetricMissesCancel) {
    const std::vector<double> values{1, 0, 1, 4};
    const tabfunc::Line line = tabfunc::fit_line(values.data(), 4, 0, 1);
    EXPECT_TRUE(same_value(1, line.a));
    EXPECT_TRUE(same_value(0, line.b));
}

TEST(LineValuesTest, TheLineOnItsGrid) {
    std::vector<double> out(4);
    tabfunc::line_values({2, 1}, -1, 0.5, out.data(), 4);
    expect_table({-1, 0, 1, 2}, out);
    EXPECT_TRUE(same_value(2, tabfunc::line_value({2, 1}, -1, 0.5, 3)));
}

} // namespace
