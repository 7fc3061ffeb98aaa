// A real function tabulated on a uniform grid, and every numerical
// operation of the program on it.
//
// Arithmetic: values are stored as doubles and point counts as 32-bit ints.
// Each intermediate inside one expression is evaluated in the 80-bit
// extended format (64-bit significand; see extended.h) and rounded to double
// exactly where a value is stored in a field, a table element or a named
// local. This decides visible digits: 0.2 to 0.9 by 0.1 has 8 points, not 7.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabfunc {

// Largest grid the program accepts: the point count is a signed 32-bit int.
inline constexpr double max_points = 2147483647.0;

// The texts a grid's three numbers were typed as, for a refusal to quote
// where a text is another number than the value read from it (see
// as_typed in answers.h); an empty text names the value alone.
struct GridTexts {
    std::string_view begin = {};
    std::string_view end = {};
    std::string_view step = {};
};

// The point count of the grid from `begin` by `step` up to `end`, as a
// record's constructor computes it: ((end - begin) / step + 1) truncated,
// 0 below one point or for NaN; refused (Refusal) beyond max_points.
int grid_size(double begin, double end, double step, const GridTexts &typed = {});

// The point count of the resampling grid from x0 by h up to x1, counted
// the same way; a step that is not positive, or NaN, is refused too.
int new_grid_size(double x0, double x1, double h, const GridTexts &typed = {});

// Tables of fewer bytes than this in all are not checked against the
// memory available: the allocation decides.
inline constexpr std::uint64_t memory_check_threshold = std::uint64_t{64} << 20;

// Refuses (Refusal, naming the point count) when `tables` tables of
// `points` values each come to memory_check_threshold or more and the
// system has not the memory for them.
void require_memory(int tables, int points);

// What require_memory asks for the memory available: a test can stand in
// for platform::memory_available; nullptr puts it back.
void set_memory_available(std::uint64_t (*available)());

// What the program says when memory for the tables of `points` values runs
// out.
std::string out_of_memory(int points);

class func {
  public:
    // The grid from `begin` in steps of `step` up to the last abscissa that
    // does not pass `end`. The point count is ((end - begin) / step + 1)
    // truncated toward zero:
    // - below one (end below begin, or not a number): an empty grid;
    // - more than max_points: refused (Refusal), nothing allocated.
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
    // this record's grid without a table.
    func operator+(func other);
    func operator-(func other);
    func operator/(func other);
    func operator*(func other);

    // Resamples the table onto the grid from x0 by h up to x1 by linear
    // interpolation; see func.cpp for the boundary cases.
    void interpolation(double x0, double x1, double h);
    // Replaces the table by its least-squares straight line on the grid
    // from x0 by h; x1 is not used.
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
    enum class Op { sum, difference, quotient, product };
    func chain(Op op, func &other);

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
