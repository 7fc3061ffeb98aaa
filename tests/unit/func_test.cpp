// Unit tests of the tabulated-function record: the test functions,
// resampling, the line fit and the four operators with their chain (the
// grids and the memory policy have tests of their own).
//
// Expected values are worked out from the arithmetic itself: exact binary
// fractions where the data allow it, and otherwise the rounding steps done
// by hand (each step noted next to the case). Nothing here recomputes a
// result the way func.cpp does.
#include "table_fixture.h"

#include "io/answers.h"
#include "table/problem.h"
#include "table/slices.h"

namespace {

using namespace table_fixture;

// ---------------------------------------------------------------------------
// The test functions, listing and saving

TEST_F(FuncTest, CubeAndSineListedAndSaved) {
    func cube(-0.5, 0.5, 0.5);
    cube.massiv1();
    // The label comes from the filling, the lines from the listing.
    EXPECT_EQ(console_text(), "y=x^3 \n");
    expect_table({-0.125, 0, 0.125}, cube.table());
    cube.output();
    EXPECT_EQ(console_text(), listing({"-0.125", "0", "0.125"}));
    cube.SaveFile("f1.txt");
    EXPECT_EQ(file("f1.txt"), "0 -0.125 \n1 0 \n2 0.125 \n");

    // sin 0.5 = 0.4794255386...
    func sine(-0.5, 0.5, 0.5);
    sine.massiv2();
    EXPECT_EQ(console_text(), "y=sin(x) \n");
    sine.output();
    EXPECT_EQ(console_text(), listing({"-0.479426", "0", "0.479426"}));

    // Saving to the same name again leaves only the second table.
    func shorter(2, 2, 1);
    shorter.massiv1();
    shorter.SaveFile("f1.txt");
    EXPECT_EQ(file("f1.txt"), "0 8 \n");
}

TEST_F(FuncTest, CubeIsRoundedOnce) {
    // From -1 by 0.1, abscissae 4 and 7 are -0.6 and -0.29999999999999993.
    // Their exact cubes lie 0.22 and 0.10 ulp from the doubles below, so
    // any power function good to half an ulp returns these; x * x * x
    // rounds twice and gives -0.216 and -0.02699999999999998. The cube is
    // the platform's pow: where that is one ulp off at these points, as
    // MinGW-w64's 64-bit pow is, nothing tells one rounding from two. The
    // arguments are volatile, or the compiler would work the powers out.
    volatile double at4 = -0.6, at7 = -0.29999999999999993;
    if (std::pow(at4, 3.0) != -0.21599999999999997 || std::pow(at7, 3.0) != -0.026999999999999982) {
        GTEST_SKIP() << "this platform's pow is not correctly rounded at -0.6 and "
                        "-0.29999999999999993";
    }
    func f(-1, 1, 0.1);
    f.massiv1();
    ASSERT_EQ(f.points_count(), 21);
    EXPECT_TRUE(same_value(-0.21599999999999997, f.table()[4]));
    EXPECT_TRUE(same_value(-0.026999999999999982, f.table()[7]));
}

TEST_F(FuncTest, ElevenPointListingWritesIndexTenInFull) {
    func f(0, 1, 0.1);
    f.massiv1();
    console_text();
    f.output();
    const std::string text = console_text();
    EXPECT_EQ(text.substr(text.rfind("y(")), "y(10) = 1\n");
    f.SaveFile("f1.txt");
    const std::string saved = file("f1.txt");
    EXPECT_EQ(saved.substr(saved.rfind('\n', saved.size() - 2) + 1), "10 1 \n");
}

TEST_F(FuncTest, EmptyGridWritesOnlyTheLabelAndAnEmptyFile) {
    func f(0, -1, 0.1);
    f.massiv1();
    f.output();
    EXPECT_EQ(console_text(), "y=x^3 \n");
    write_file("f1.txt", "0 1 \n");
    f.SaveFile("f1.txt");
    EXPECT_EQ(file("f1.txt"), "");
}

// ---------------------------------------------------------------------------
// Resampling

TEST_F(FuncTest, ResamplingAtAndBetweenOldPoints) {
    // Old points 0, 0.5, 1 with x cubed; new points 0, 0.25, ..., 1.
    // 0.25 lies halfway between 0 and 0.5: the mean of 0 and 0.125. New
    // point 1 has k = 2, the last old point: the last segment gives 1.
    func f = func::with_table(0, 0.5, {0, 0.125, 1});
    f.interpolation(0, 1, 0.25);
    const Texts values = {"0", "0.0625", "0.125", "0.5625", "1"};
    EXPECT_EQ(console_text(), listing(values, 2) + "end of interpol");
    EXPECT_EQ(file("Interpol.txt"), table_file(values));
    EXPECT_EQ(f.points_count(), 5);
    expect_table({0, 0.0625, 0.125, 0.5625, 1}, f.table());
    // The construction grid's step is kept.
    EXPECT_EQ(f.abscissa(1), 0.5);
}

TEST_F(FuncTest, ResamplingPastTheLastOldPointContinuesTheLastSegment) {
    // Old points 0, 1, 2 with 0, 1, 4: the last segment has slope 3, so
    // 2.5 gets 5.5 and 3 gets 7.
    func f = func::with_table(0, 1, {0, 1, 4});
    f.interpolation(0, 3, 0.5);
    expect_table({0, 0.5, 1, 2.5, 4, 5.5, 7}, f.table());
    EXPECT_EQ(console_text(),
              listing({"0", "0.5", "1", "2.5", "4", "5.5", "7"}, 2) + "end of interpol");
}

TEST_F(FuncTest, OnePointTableResamplesToItsValue) {
    func f = func::with_table(2, 0.5, {0.7});
    f.interpolation(2, 3, 0.25);
    expect_table({0.7, 0.7, 0.7, 0.7, 0.7}, f.table());
    EXPECT_EQ(file("Interpol.txt"), table_file({"0.7", "0.7", "0.7", "0.7", "0.7"}));
}

TEST_F(FuncTest, NoNewPointsListsNothingAndCreatesNoFile) {
    for (double x1 : {-0.1, -1.0}) { // 0.6 and -3 as point counts
        SCOPED_TRACE(x1);
        func f = func::with_table(0, 0.5, {0, 0.125, 1});
        f.interpolation(0, x1, 0.25);
        EXPECT_EQ(console_text(), "end of interpol");
        EXPECT_FALSE(exists("Interpol.txt"));
        EXPECT_EQ(f.points_count(), 0);
        EXPECT_TRUE(f.table().empty());
    }
}

TEST_F(FuncTest, ResamplingUsesTheSegmentBelowWhenTheQuotientFallsShort) {
    // Old and new grid 0 to 1 by 0.05 (21 points), old values j at point j.
    // New point 13: 13 * 0.05 rounds to the double 0.65, and 0.65 / 0.05
    // in long double is 13 - 2.8e-16, so k = 12. That segment runs from
    // xk = 12 * 0.05 (a tie, rounded to 0.6000000000000001) to
    // xk1 = 0.05 + xk = 0.6500000000000001, one ulp past x. Counted in
    // units of 2^-53: x - xk = 450359962737049, xk1 - xk = 450359962737050,
    // so the value is 12 + (1 - 1/450359962737050) = 13 - 20 * 2^-53 in
    // long double, which rounds to 13 - 2^-49. New points 15 and 18 fall
    // short of their old points in the same way.
    std::vector<double> old(21);
    for (int j = 0; j < 21; ++j)
        old[j] = j;
    func f = func::with_table(0, 0.05, old);
    f.interpolation(0, 1, 0.05);
    std::vector<double> expected = old;
    expected[13] = 13 - 0x1p-49; // 12.999999999999998
    expected[15] = 15 - 0x1p-49; // 14.999999999999998
    expected[18] = 18 - 0x1p-48; // 17.999999999999996
    expect_table(expected, f.table());
}

TEST_F(FuncTest, NewPointOneGetsTheOldValueAtOne) {
    // Old grid 0 to 1 by 0.1, new step 0.05: at new point 1 the quotient
    // 1 / 0.1 is 10 - 5.6e-16, so k = 9; xk = 0.9 and xk1 = 0.1 + 0.9
    // rounds to 1, so x - xk and xk1 - xk are equal and the value is
    // v[10] - v[9] + v[9], exactly v[10].
    func f = func::with_table(
        0, 0.1, {0, 0.001, 0.008, 0.027, 0.064, 0.125, 0.216, 0.343, 0.512, 0.729, 1});
    f.interpolation(0, 1, 0.05);
    ASSERT_EQ(f.points_count(), 21);
    EXPECT_EQ(f.table()[20], 1.0);
}

TEST_F(FuncTest, ResamplingRefusesAnUnusableStep) {
    // 1e-10 asks for 1e10 + 1 points.
    for (double h : {0.0, -0.25, nan_value, 1e-10}) {
        SCOPED_TRACE(h);
        func f = func::with_table(0, 0.5, {0, 0.125, 1});
        EXPECT_THROW(f.interpolation(0, 1, h), tabfunc::TableProblem);
        EXPECT_EQ(console_text(), "");
        EXPECT_FALSE(exists("Interpol.txt"));
        EXPECT_EQ(f.points_count(), 3);
        expect_table({0, 0.125, 1}, f.table());
    }
}

TEST_F(FuncTest, ResamplingAppendsToInterpolTxt) {
    write_file("Interpol.txt", "0 7 \n");
    func first = func::with_table(0, 1, {1, 2});
    first.interpolation(0, 1, 0.5);
    func second = func::with_table(0, 1, {4});
    second.interpolation(0, 0, 1);
    EXPECT_EQ(file("Interpol.txt"), "0 7 \n" + table_file({"1", "1.5", "2"}) + table_file({"4"}));
}

// A table long enough to be made in slices beside the program's thread
// (and one slice short of that, and a slice and a point over): the same
// bytes, on the console and in the files, as line by line, the appended
// history's whole-line pieces included; a history's earlier line first.
TEST_F(FuncTest, LongTablesComeOutLineByLineWhateverMakesThem) {
    for (const int n : {4 * tabfunc::slice_points - 1, 4 * tabfunc::slice_points,
                        7 * tabfunc::slice_points + 1, 70 * tabfunc::slice_points}) {
        SCOPED_TRACE(n);
        std::vector<double> table;
        Texts texts;
        for (int i = 0; i < n; ++i) {
            table.push_back(i % 997 + 0.5);
            texts.push_back(std::to_string(i % 997) + ".5");
        }
        func f = func::with_table(0, 1, table);
        f.list_and_save("f1.txt", "");
        EXPECT_EQ(console_text(), listing(texts));
        EXPECT_EQ(file("f1.txt"), table_file(texts));
        write_file("Interpol.txt", "0 7 \n");
        f.interpolation(0, n - 1, 1);
        EXPECT_EQ(console_text(), listing(texts, 2) + "end of interpol");
        EXPECT_EQ(file("Interpol.txt"), "0 7 \n" + table_file(texts));
    }
}

// Tables long enough to be worked out in parts side by side: every value
// where the whole-table routine puts it, the same bits.
TEST_F(FuncTest, LongTablesWorkedOutInPartsAsWhole) {
    const double begin = -3, end = 3, step = 2e-5; // 300001 points
    func cubes(begin, end, step), sines(begin, end, step);
    const int n = cubes.points_count();
    ASSERT_GT(n, 4 * (1 << 16));
    cubes.massiv1();
    sines.massiv2();
    std::vector<double> whole(static_cast<std::size_t>(n));
    tabfunc::tabulate_cube(begin, step, whole.data(), n);
    expect_table(whole, cubes.table());
    tabfunc::tabulate_sine(begin, step, whole.data(), n);
    expect_table(whole, sines.table());
    // The line's values, after the fit.
    const tabfunc::Line line = tabfunc::fit_line(sines.table().data(), n, begin, step);
    sines.approximation(begin, end, step);
    tabfunc::line_values(line, begin, step, whole.data(), n);
    expect_table(whole, sines.table());
    console_text();
}

// ---------------------------------------------------------------------------
// The straight-line fit

struct FitCase {
    const char *what;
    double x0, h;
    std::vector<double> table;
    const char *equation; // the whole line, or "" when none is printed
    Texts fitted;         // as listed
    bool exact;           // the listed texts are the fitted doubles exactly
};

// Sums, n the point count:
// - 1, 3, 5 at 0, 1, 2: Sxy 13, Sx 3, Sy 9, Sxx 5: a = (39 - 27) / (15 - 9)
//   = 2, b = (9 - 6) / 3 = 1;
// - -1, 1, 3: Sxy 7, Sy 3: a = 12 / 6 = 2, b = -3 / 3 = -1;
// - 0, 2, 4: Sxy 10, Sy 6: a = 2, b = 0, no equation;
// - 1.5 x - 0.25 at 0, 0.5, 1, 1.5: Sxy 4.5, Sx 3, Sy 3.5, Sxx 3.5, n 4:
//   a = 7.5 / 5, b = (3.5 - 4.5) / 4;
// - x cubed at 0, 0.5, 1 (0, 0.125, 1): Sxy 1.0625, Sx 1.5, Sy 1.125,
//   Sxx 1.25: a = 1.5 / 1.5 = 1, b = -0.375 / 3 = -0.125;
// - 0.1, 0.2, 0.4 at 0, 0.1, 0.2: the least-squares line is 1.5 x + 1/12
//   (mean 0.1 and 0.7/3, slope 0.03 / 0.02); the doubles are not exact,
//   but their six digits are;
// - zero points: a and b are 0/0;
// - one point at 0: every sum but Sy is 0, a = 0/0;
// - one point at 0.1 (not exact in binary): the denominator n Sxx - Sx Sx
//   is x*x rounded to double minus x*x in long double, 983 * 2^-70 > 0.
//   With the value 1, Sxy = x exactly, so the numerator is 0 and a = +0,
//   b = 1. With the value 0.7 the numerator is -983 * 2^-67, so a = -8 and
//   b = 0.7 + 0.8, which rounds to 1.5; the fitted value 1.5 - 0.8 rounds
//   back to 0.7.
const FitCase fit_cases[] = {
    {"1, 3, 5 on a line", 0, 1, {1, 3, 5}, "approximation 2*x+1\n", {"1", "3", "5"}, true},
    {"negative intercept", 0, 1, {-1, 1, 3}, "approximation 2*x-1\n", {"-1", "1", "3"}, true},
    {"zero intercept", 0, 1, {0, 2, 4}, "", {"0", "2", "4"}, true},
    {"step 0.5",
     0,
     0.5,
     {-0.25, 0.5, 1.25, 2},
     "approximation 1.5*x-0.25\n",
     {"-0.25", "0.5", "1.25", "2"},
     true},
    {"x cubed at 0, 0.5, 1",
     0,
     0.5,
     {0, 0.125, 1},
     "approximation 1*x-0.125\n",
     {"-0.125", "0.375", "0.875"},
     true},
    {"decimal data",
     0,
     0.1,
     {0.1, 0.2, 0.4},
     "approximation 1.5*x+0.0833333\n",
     {"0.0833333", "0.233333", "0.383333"},
     false},
    {"a NaN in the table", 0, 1, {1, nan_value, 5}, "", {"nan", "nan", "nan"}, true},
    {"zero points", 0, 1, {}, "", {}, true},
    {"one point at 0", 0, 1, {5}, "", {"nan"}, true},
    {"one point at 0.1 with value 1", 0.1, 1, {1}, "approximation 0*x+1\n", {"1"}, true},
    {"one point at 0.1 with value 0.7", 0.1, 1, {0.7}, "approximation -8*x+1.5\n", {"0.7"}, true},
};

TEST_F(FuncTest, FitPrintsListsAndSaves) {
    for (const FitCase &c : fit_cases) {
        SCOPED_TRACE(c.what);
        write_file("approximation.txt", "0 stale \n1 stale \n2 stale \n3 stale \n4 stale \n");
        func f = func::with_table(c.x0, c.h, c.table);
        f.approximation(c.x0, 99, c.h); // the upper end takes no part
        EXPECT_EQ(console_text(), c.equation + listing(c.fitted) + "end of appox");
        EXPECT_EQ(file("approximation.txt"), table_file(c.fitted));
        EXPECT_EQ(f.points_count(), static_cast<int>(c.table.size()));
        if (c.exact) {
            std::vector<double> expected;
            for (const std::string &t : c.fitted)
                expected.push_back(std::strtod(t.c_str(), nullptr));
            expect_table(expected, f.table());
        }
    }
}

TEST_F(FuncTest, FitGivesBackTheLineTheValuesLieOn) {
    // Small binary fractions: every value, sum and product is exact, so
    // the coefficients and the fitted values must come back exactly.
    struct Line {
        double x0, h;
        int n;
        double a, b;
    };
    const Line lines[] = {{0, 1, 2, 3, 0.5},    {-2, 0.25, 7, -3, 0.75}, {0.5, 0.125, 16, 4, -1.5},
                          {-1, 0.5, 5, 0.5, 0}, {3, 2, 9, -0.25, -1.5},  {0, 0.5, 64, 0, 2}};
    for (const Line &l : lines) {
        SCOPED_TRACE(testing::Message()
                     << l.a << "*x+" << l.b << " from " << l.x0 << " by " << l.h);
        std::vector<double> on_line;
        for (int i = 0; i < l.n; ++i)
            on_line.push_back(l.a * (i * l.h + l.x0) + l.b);
        func f = func::with_table(l.x0, l.h, on_line);
        f.approximation(l.x0, 0, l.h);
        expect_table(on_line, f.table());
    }
}

TEST_F(FuncTest, FitFollowsTheArithmeticRuleToTheBit) {
    // 0.9, 0.4, 0.2, 0.1 at 0, 0.1, 0.2, 0.3. In real numbers the line is
    // -2.6 x + 0.79 (means 0.15 and 0.4, slope -0.013 / 0.005), so the six
    // digits are known. The bits were worked out with exact rational
    // arithmetic, rounding to a 64-bit significand at every intermediate
    // and to double at every stored value: a comes out one ulp above -2.6.
    // They tell apart a product rounded to double before it is summed
    // (the last value would be 0.010000000000000077) and an abscissa
    // rounded to double before the fitted value is formed (it would be
    // 0.010000000000000026: 3 * 0.1 is 0.3 + 1.7e-17 in long double, but
    // the double 0.30000000000000004).
    func f = func::with_table(0, 0.1, {0.9, 0.4, 0.2, 0.1});
    f.approximation(0, 0.3, 0.1);
    EXPECT_EQ(console_text(), "approximation -2.6*x+0.79\n" +
                                  listing({"0.79", "0.53", "0.27", "0.01"}) + "end of appox");
    expect_table(
        {0x1.947ae147ae148p-1, 0x1.0f5c28f5c28f6p-1, 0x1.147ae147ae149p-2, 0x1.47ae147ae14b4p-7},
        f.table());
}

TEST_F(FuncTest, FitOfARoundedLineStaysOnIt) {
    // 2x + 1 at 0, 0.1, ..., 1: the values carry rounding, the fit may
    // move them by a few ulps only.
    std::vector<double> values;
    for (int i = 0; i <= 10; ++i)
        values.push_back(2 * (i / 10.0) + 1);
    func f = func::with_table(0, 0.1, values);
    f.approximation(0, 1, 0.1);
    EXPECT_EQ(console_text().substr(0, 22), "approximation 2*x+1\ny(");
    ASSERT_EQ(f.table().size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(f.table()[i], values[i], 8e-15) << "at index " << i;
}

// ---------------------------------------------------------------------------
// The operators and their chain

struct OperatorCase {
    const char *what;
    std::function<func(func &, const func &)> apply;
    const char *label;
    Texts combined;  // on the grid 0, 0.5, 1
    Texts resampled; // onto 0, 0.25, ..., 1
    const char *equation;
    Texts fitted;
};

// Left 0, 1, 3 and right 0, 2, 4 on 0, 0.5, 1; new step 0.25. Resampled:
// the midpoints are the means of their neighbours; new point 1 is the last
// old point (last segment). The fit over 0, 0.25, ..., 1 has Sx 2.5,
// Sxx 1.875 and n 5, so the denominator is 3.125:
// - sum 0, 1.5, 3, 5, 7: Sy 16.5, Sxy 12.625: a = 21.875 / 3.125 = 7,
//   b = (16.5 - 17.5) / 5 = -0.2;
// - difference 0, -0.5, -1, -1, -1: Sy -3.5, Sxy -2.375: a = -1,
//   b = (-3.5 + 2.5) / 5 = -0.2;
// - quotient: 0/0 is NaN at index 0, and the first segment carries it to
//   new point 0.25; the fit is NaN throughout, no equation;
// - product 0, 1, 2, 7, 12: Sy 22, Sxy 18.5: a = 37.5 / 3.125 = 12,
//   b = (22 - 30) / 5 = -1.6.
const OperatorCase operator_cases[] = {
    {"sum",
     [](func &l, const func &r) { return l + r; },
     "",
     {"0", "3", "7"},
     {"0", "1.5", "3", "5", "7"},
     "approximation 7*x-0.2\n",
     {"-0.2", "1.55", "3.3", "5.05", "6.8"}},
    {"difference",
     [](func &l, const func &r) { return l - r; },
     "",
     {"0", "-1", "-1"},
     {"0", "-0.5", "-1", "-1", "-1"},
     "approximation -1*x-0.2\n",
     {"-0.2", "-0.45", "-0.7", "-0.95", "-1.2"}},
    {"quotient",
     [](func &l, const func &r) { return l / r; },
     " division: \n ",
     {"nan", "0.5", "0.75"},
     {"nan", "nan", "0.5", "0.625", "0.75"},
     "",
     {"nan", "nan", "nan", "nan", "nan"}},
    {"product",
     [](func &l, const func &r) { return l * r; },
     " multiply: \n ",
     {"0", "2", "12"},
     {"0", "1", "2", "7", "12"},
     "approximation 12*x-1.6\n",
     {"-1.6", "1.4", "4.4", "7.4", "10.4"}},
};

TEST_F(FuncTest, EachOperatorCombinesAndRunsTheChain) {
    for (const OperatorCase &c : operator_cases) {
        SCOPED_TRACE(c.what);
        answer("0.25\n");
        func left = func::with_table(0, 0.5, {0, 1, 3});
        // The right operand's own grid and length take no part.
        func right = func::with_table(10, 3, {0, 2, 4, 99});
        func returned = c.apply(left, right);

        EXPECT_EQ(console_text(), c.label + listing(c.combined) + "enter new step" +
                                      "interpolation: " + listing(c.resampled, 2) +
                                      "end of interpol" + " approximation: " + c.equation +
                                      listing(c.fitted) + "end of appox");
        EXPECT_EQ(file("f3.txt"), table_file(c.combined));
        EXPECT_EQ(file("Interpol.txt"), table_file(c.resampled));
        EXPECT_EQ(file("approximation.txt"), table_file(c.fitted));
        fs::remove("Interpol.txt");

        expect_table({0, 2, 4, 99}, right.table());
        EXPECT_EQ(right.abscissa(1), 13);

        // The left operand holds the fit on the new grid, on its own grid
        // description.
        EXPECT_EQ(left.points_count(), 5);
        EXPECT_EQ(left.new_step(), 0.25);
        EXPECT_EQ(left.abscissa(1), 0.5);

        // The record handed back: the left operand's grid, no table.
        EXPECT_EQ(returned.points_count(), 3);
        EXPECT_EQ(returned.points_value(), 3);
        EXPECT_EQ(returned.abscissa(1), 0.5);
        EXPECT_EQ(returned.abscissa(2), 1);
        EXPECT_TRUE(returned.table().empty());
    }
}

TEST_F(FuncTest, QuotientAtAbscissaZeroIsNan) {
    func cube(0, 1, 0.5);
    cube.massiv1();
    func sine(0, 1, 0.5);
    sine.massiv2();
    const std::vector<double> sine_before = sine.table();
    console_text();
    answer("0.5");
    func returned = cube / sine;
    const std::string text = console_text();
    EXPECT_EQ(text.substr(0, 26), " division: \n y(0) = nan\ny(");
    EXPECT_EQ(file("f3.txt").substr(0, 8), "0 nan \n1");
    expect_table(sine_before, sine.table());
}

TEST_F(FuncTest, TypicalRunOfTheSum) {
    // The run from 0 to 1 by 0.5 with new step 0.3, whose every printed
    // digit is known: 0.125 + sin 0.5 = 0.604426, 1 + sin 1 = 1.84147; new
    // points 0, 0.3, 0.6, 0.9; the line 1.75712 x - 0.0885668.
    func cube(0, 1, 0.5);
    cube.massiv1();
    func sine(0, 1, 0.5);
    sine.massiv2();
    console_text();
    answer("0.3\n");
    func returned = cube + sine;
    EXPECT_EQ(console_text(),
              listing({"0", "0.604426", "1.84147"}) + "enter new step" +
                  "interpolation: " + listing({"0", "0.362655", "0.851835", "1.59406"}, 2) +
                  "end of interpol approximation: approximation "
                  "1.75712*x-0.0885668\n" +
                  listing({"-0.0885668", "0.43857", "0.965706", "1.49284"}) + "end of appox");
    EXPECT_EQ(file("f3.txt"), table_file({"0", "0.604426", "1.84147"}));
    EXPECT_EQ(file("Interpol.txt"), table_file({"0", "0.362655", "0.851835", "1.59406"}));
    EXPECT_EQ(file("approximation.txt"),
              table_file({"-0.0885668", "0.43857", "0.965706", "1.49284"}));
}

// A new step that is no number, or none, is the answer's to refuse; one
// that is not positive, or gives too many points, the grid's, which keeps
// the answer as typed for its message.
TEST_F(FuncTest, ChainRefusesANewStepItCannotUse) {
    for (const char *new_step : {"0", "-0.5", "step", "", "1e-10"}) {
        SCOPED_TRACE(std::string("new step \"") + new_step + "\"");
        answer(new_step);
        func left = func::with_table(0, 0.5, {0, 1, 3});
        func right = func::with_table(0, 0.5, {0, 2, 4});
        const bool a_number = *new_step != '\0' && *new_step != 's';
        try {
            left + right;
            ADD_FAILURE() << "not refused";
        } catch (const tabfunc::TableProblem &problem) {
            EXPECT_TRUE(a_number);
            EXPECT_TRUE(problem.new_grid && problem.step_typed);
            EXPECT_EQ(problem.typed_step.start(), new_step);
        } catch (const tabfunc::AnswerProblem &) {
            EXPECT_FALSE(a_number);
        }
        // The combined table is saved before the question is asked;
        // nothing after it is written.
        EXPECT_EQ(file("f3.txt"), table_file({"0", "3", "7"}));
        EXPECT_FALSE(exists("Interpol.txt"));
        EXPECT_FALSE(exists("approximation.txt"));
        EXPECT_EQ(console_text(), listing({"0", "3", "7"}) + "enter new step");
    }
}

TEST_F(FuncTest, NewStepBeyondTheDoubleRangeIsTheLargestDouble) {
    // One new point, 0, where the sum is 0; one point at abscissa 0 has no
    // line through it, so the fit is NaN.
    answer("1e999\n");
    func left = func::with_table(0, 0.5, {0, 1, 3});
    func right = func::with_table(0, 0.5, {0, 2, 4});
    left + right;
    EXPECT_EQ(left.new_step(), std::numeric_limits<double>::max());
    EXPECT_EQ(console_text(),
              listing({"0", "3", "7"}) + "enter new stepinterpolation: " + listing({"0"}, 2) +
                  "end of interpol approximation: " + listing({"nan"}) + "end of appox");
    EXPECT_EQ(file("Interpol.txt"), "0 0 \n");
}

} // namespace
