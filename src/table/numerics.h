// The numerical routines of the program, on plain tables: no input, no
// output, no allocation; the record `func` and tabfunc-plot call them and
// report. Every intermediate of an expression is held in the extended type
// (arith/extended.h) and rounded to double once, exactly where a value is
// stored: a table element, a field, or a named local.
#pragma once

namespace tabfunc {

// The menu's operations, numbered as the menu numbers them.
enum class Operation { sum = 1, difference = 2, quotient = 3, product = 4 };

// values[i] = x cubed and sin x at abscissa i of the grid from `begin` by
// `step`, 0 <= i < n, each rounded once (arith/cube.h, arith/sine.h).
void tabulate_cube(double begin, double step, double *values, int n);
void tabulate_sine(double begin, double step, double *values, int n);
// The same for first <= i < last alone: each point depends on nothing but
// its index, so parts of one table can be made side by side.
void tabulate_cube(double begin, double step, double *values, int first, int last);
void tabulate_sine(double begin, double step, double *values, int first, int last);

// out[i] = left[i] op right[i] in IEEE arithmetic, no checks (x/0 is
// infinite, 0/0 is NaN), 0 <= i < n. `out` may be `right` or `left`: each
// element is read before it is written.
void combine(Operation op, const double *left, const double *right, double *out, int n);

// Resamples the table `values` (count points from x0 by `step`) onto the m
// points x(i) = i * h + x0 by linear interpolation. For each new point,
// k = (x - x0) / step truncated straight from the extended quotient is the
// old point at or below x, and the value comes from the line through old
// points k and k + 1. Boundaries:
// - k at or past the last old point (count >= 2): the last segment
//   (k = count - 2) is used, so the last old point gets the last old value
//   and points past it continue the last segment's line;
// - a one-point table gives its single value at every new point;
// - an empty table gives NaN.
// No index outside the table is ever read.
void resample(const double *values, int count, double x0, double step, double h, double *out,
              int m);
// The same for the new points first <= i < last alone.
void resample(const double *values, int count, double x0, double step, double h, double *out,
              int first, int last);

// The least-squares straight line y = a * x + b.
struct Line {
    double a = 0;
    double b = 0;
};

// Fits a line to the `count` values over x(i) = i * h + x0, each of the
// four sums stored after each addition. Boundaries, all from the
// arithmetic itself, with no special cases:
// - no points: a and b are 0/0;
// - one point: the numerator and denominator of a are the rounding errors
//   of the stored sums, so a is NaN when they are exact (x = 0 among them)
//   and otherwise finite or infinite;
// - a NaN anywhere in the table makes a and b NaN.
Line fit_line(const double *values, int count, double x0, double h);

// The same fit, its sums taken a point at a time in order, for values
// worked out one by one instead of held in a table.
class LineFit {
  public:
    LineFit(double x0, double h) : x0_(x0), h_(h) {}
    void add(double y);
    Line line() const;

  private:
    double x0_, h_;
    double sxy_ = 0, sx_ = 0, sy_ = 0, sxx_ = 0;
    int count_ = 0;
};

// The line's value at point j of the grid from x0 by h: (j * h + x0) * a
// + b, the abscissa held extended, rounded once.
double line_value(Line line, double x0, double h, int j);

// out[j] = line_value(line, x0, h, j), 0 <= j < count.
void line_values(Line line, double x0, double h, double *out, int count);
// The same for first <= j < last alone.
void line_values(Line line, double x0, double h, double *out, int first, int last);

} // namespace tabfunc
