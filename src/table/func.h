// The table layer's record: a real function tabulated on a uniform grid,
// with every operation of the dialogue on it as a member. The members do
// the dialogue's input and output; the arithmetic itself is numerics.h's,
// the grid's count grid.h's, the memory and disk checks resources.h's and
// the line layout table_line.h's.
//
// Arithmetic: values are stored as doubles and point counts as 32-bit ints.
// Each intermediate inside one expression is evaluated in the 80-bit
// extended format (64-bit significand; see arith/extended.h) and rounded to
// double exactly where a value is stored in a field, a table element or a
// named local. This decides visible digits: 0.2 to 0.9 by 0.1 has 8
// points, not 7.
#pragma once

#include "table/numerics.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tabfunc {

class func {
  public:
    // The grid from `begin` in steps of `step` up to the last abscissa that
    // does not pass `end`. The point count is ((end - begin) / step + 1)
    // truncated toward zero:
    // - below one (end below begin, or not a number): an empty grid;
    // - more than max_points: refused (TableProblem), nothing allocated.
    func(double begin, double end, double step);

    // Fill `values` with x cubed and with sin x at the grid's abscissae,
    // then write the table's label.
    void massiv1();
    void massiv2();

    // Lists `values` on the console: one line "y(i) = v" per point.
    void output();
    // Writes `values` to the file `name`, truncating it: one line "i v "
    // per point.
    void SaveFile(const char *name);
    // output(), then `after_listing` on the console, then SaveFile(name),
    // with each value formatted once for both.
    void list_and_save(const char *name, std::string_view after_listing);

    // Combine this table with `other` point by point, then run the chain:
    // list and save the combined table to "f3.txt", ask for the new step,
    // resample onto it and fit a straight line. Each returns a record over
    // this record's grid without a table. Each step is refused
    // (TableProblem, AnswerProblem) before it writes anything when its
    // answer cannot be used or its tables or files cannot fit.
    func operator+(func other);
    func operator-(func other);
    func operator/(func other);
    func operator*(func other);

    // Resamples the table onto the grid from x0 by h up to x1 by linear
    // interpolation (numerics.h's resample), lists each new value followed
    // by an empty line and appends it to "Interpol.txt". No new points (x1
    // below x0): nothing is listed and the file is not opened. A step that
    // is not positive, or too many new points: refused before anything is
    // opened or allocated.
    void interpolation(double x0, double x1, double h);
    // Replaces the table by its least-squares straight line on the grid
    // from x0 by h (numerics.h's fit_line), printing its equation unless the
    // intercept is zero or NaN, and lists and saves it to
    // "approximation.txt"; x1 is not used.
    void approximation(double x0, double x1, double h);

    // Abscissa number i of the construction grid.
    double abscissa(std::int64_t i) const;

    // Read access for tests and benchmarks.
    const std::vector<double> &table() const { return values; }
    int points_count() const { return count; }
    double points_value() const { return points; }
    double new_step() const { return newstep; }

    // A record whose table is `table` on the grid from `begin` by `step`
    // (tests and benchmarks build tables without the test functions).
    static func with_table(double begin, double step, std::vector<double> table);

  private:
    func chain(Operation op, func &other);
    // interpolation's work, onto the m points from x0 by h, counted before.
    void resample_onto(double x0, double h, int m);

    std::vector<double> result;   // being built by interpolation/approximation
    std::vector<double> values;   // the current table
    std::vector<double> combined; // being built by an operator
    double points = 0;            // (end - begin) / step + 1 as stored
    double begin = 0;
    double end = 0;
    double step = 0;
    double newstep = 0; // step of the resampling grid, entered by the user
    int count = 0;      // number of values in `values`
};

} // namespace tabfunc
