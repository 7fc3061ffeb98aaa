// The figures of tabfunc-plot's report: the exact combined function and its
// second derivative, the error of the resampling and its classical bound,
// and how well the least-squares line fits the resampled table.
//
// Everything here is worked out in long double from the run's own values,
// as tabfunc-plot computed them with the dialogue's numerics: the
// resampling's error from the values as Interpol.txt shows them (six
// significant digits), the fit from the run's line itself. The abscissae
// are the dialogue's own (tabfunc::abscissa, table/grid.h).
#pragma once

#include "decimate.h"
#include "run_answers.h"
#include "table/numerics.h"

#include <string_view>
#include <vector>

namespace tabfunc::plot {

// The combined function in words: "x^3 + sin x" (plain text, for the
// report) and "x³ + sin x" (UTF-8, for the picture); "sum" and so on.
std::string_view formula(Operation op);
std::string_view formula_utf8(Operation op);
std::string_view operation_name(Operation op);

// The exact combined function at x. The quotient x³ / sin x takes its
// limit 0 at x = 0, where the formula itself is 0/0.
long double exact(Operation op, long double x);

// Its second derivative in closed form (see figures.cpp for the quotient).
long double second_derivative(Operation op, long double x);

// The exact function at `samples` + 1 evenly spaced points of [lo, hi],
// for a smooth curve; a pole of the quotient between two of them, or a
// value that is not finite, breaks the curve.
Drawn exact_curve(Operation op, double lo, double hi, int samples);

// The largest |f''| over an interval and where it is.
struct Extreme {
    long double value = 0;
    long double x = 0;
    // The quotient has a pole in the interval, at `x` (a multiple of pi
    // other than 0): `value` is infinite.
    bool pole = false;
};
Extreme largest_second_derivative(Operation op, double a, double b);

// Half a unit in the last of the six significant digits a file gives
// `v`: how far the value the run computed can be from the value read.
long double file_rounding(double v);

struct ResamplingFigures {
    int points = 0;   // of the new grid
    int compared = 0; // points where the resampled and exact values are finite
    // The largest |resampled - exact| over those points, the first point
    // where it falls, and the two values there.
    long double largest_error = 0;
    long double at_x = 0;
    long double resampled = 0;
    long double exact_value = 0;
    // The largest file_rounding of the resampled values compared.
    long double rounding = 0;
    // h^2 / 8 * max |f''| over [begin, end], with h the old step.
    Extreme second;
    long double bound = 0;
    bool bound_applies = true; // false for a one-point table
    // New points past the old grid's last point, where the dialogue
    // extends the last segment's line (the bound does not cover them).
    int past_last = 0;
    double last_old_x = 0;
};

// `resampled` gives the run's value at each point of the new grid.
ResamplingFigures resampling_figures(const RunAnswers &answers, const Values &resampled);

struct FitFigures {
    // The line the run fitted, as the dialogue printed it.
    long double slope = 0;
    long double intercept = 0;
    // Residuals of the resampled table against that line, over the points
    // where both are finite.
    int compared = 0;
    long double rms_residual = 0;
    long double r_squared = 0; // NaN when the resampled values are all equal
};

// `resampled` gives the run's value at each point of the new grid, `line`
// is the line the run fitted to them and `fitted` its value at each point.
FitFigures fit_figures(const RunAnswers &answers, const Values &resampled, const Line &line,
                       const Values &fitted);

} // namespace tabfunc::plot
