#include "table/numerics.h"

#include "arith/cube.h"
#include "arith/extended.h"
#include "arith/sine.h"
#include "table/grid.h"

#include <cmath>

namespace tabfunc {

namespace {

// q truncated toward zero, for 0 <= q < 2^31: the same k as converting q
// itself. The x87 unit converts to an integer by the rounding mode, so a
// plain cast changes the mode and back around every conversion, which
// stalls a loop that does nothing else as costly. Rounding q to double
// first moves it by at most half a double's ulp, so the truncated double is
// trunc(q) or, when q lies just below a whole number and rounds up to it,
// one more; comparing back at extended precision tells which.
inline int truncate_in_range(ext q) {
    const int k = static_cast<int>(static_cast<double>(q));
    return static_cast<ext>(k) > q ? k - 1 : k;
}

} // namespace

void tabulate_cube(double begin, double step, double *values, int first, int last) {
    for (int i = first; i < last; ++i)
        values[i] = cube(abscissa(begin, step, i));
}

void tabulate_sine(double begin, double step, double *values, int first, int last) {
    for (int i = first; i < last; ++i)
        values[i] = sine(abscissa(begin, step, i));
}

void tabulate_cube(double begin, double step, double *values, int n) {
    tabulate_cube(begin, step, values, 0, n);
}

void tabulate_sine(double begin, double step, double *values, int n) {
    tabulate_sine(begin, step, values, 0, n);
}

void combine(Operation op, const double *l, const double *r, double *out, int n) {
    switch (op) {
    case Operation::sum:
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<double>(static_cast<ext>(l[i]) + r[i]);
        break;
    case Operation::difference:
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<double>(static_cast<ext>(l[i]) - r[i]);
        break;
    case Operation::quotient:
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<double>(static_cast<ext>(l[i]) / r[i]);
        break;
    case Operation::product:
        for (int i = 0; i < n; ++i)
            out[i] = static_cast<double>(static_cast<ext>(l[i]) * r[i]);
        break;
    }
}

namespace {

// The value resample gives point i of the new grid.
double resampled_value(const double *v, int count, double x0, double step, double h, int i) {
    const double x = static_cast<double>(static_cast<ext>(i) * h + x0);
    if (count == 1)
        return v[0];
    if (count < 1)
        return std::nan("");
    const ext q = (static_cast<ext>(x) - x0) / step;
    // Compared before converting: the same k as truncating q, with no
    // conversion of a value outside the int range.
    const int last_segment = count - 2;
    int k;
    if (!(q < last_segment))
        k = last_segment;
    else if (q < 0)
        k = 0;
    else
        k = truncate_in_range(q);
    const double xk = static_cast<double>(static_cast<ext>(k) * step + x0);
    const double xk1 = static_cast<double>(static_cast<ext>(step) + xk);
    return static_cast<double>((static_cast<ext>(x) - xk) * (static_cast<ext>(v[k + 1]) - v[k]) /
                                   (static_cast<ext>(xk1) - xk) +
                               v[k]);
}

} // namespace

void resample(const double *v, int count, double x0, double step, double h, double *out, int first,
              int last) {
    for (int i = first; i < last; ++i)
        out[i] = resampled_value(v, count, x0, step, h, i);
}

void resample(const double *v, int count, double x0, double step, double h, double *out, int m) {
    resample(v, count, x0, step, h, out, 0, m);
}

void LineFit::add(double y) {
    const double x = static_cast<double>(static_cast<ext>(count_) * h_ + x0_);
    sxy_ = static_cast<double>(sxy_ + static_cast<ext>(y) * x);
    sx_ = static_cast<double>(static_cast<ext>(sx_) + x);
    sy_ = static_cast<double>(static_cast<ext>(sy_) + y);
    sxx_ = static_cast<double>(sxx_ + static_cast<ext>(x) * x);
    ++count_;
}

Line LineFit::line() const {
    const double n = count_;
    Line line;
    line.a = static_cast<double>((static_cast<ext>(n) * sxy_ - static_cast<ext>(sx_) * sy_) /
                                 (static_cast<ext>(n) * sxx_ - static_cast<ext>(sx_) * sx_));
    line.b = static_cast<double>((static_cast<ext>(sy_) - static_cast<ext>(line.a) * sx_) / n);
    return line;
}

Line fit_line(const double *values, int count, double x0, double h) {
    LineFit fit(x0, h);
    for (int i = 0; i < count; ++i)
        fit.add(values[i]);
    return fit.line();
}

double line_value(Line line, double x0, double h, int j) {
    return static_cast<double>((static_cast<ext>(j) * h + x0) * line.a + line.b);
}

void line_values(Line line, double x0, double h, double *out, int first, int last) {
    for (int j = first; j < last; ++j)
        out[j] = line_value(line, x0, h, j);
}

void line_values(Line line, double x0, double h, double *out, int count) {
    line_values(line, x0, h, out, 0, count);
}

} // namespace tabfunc
