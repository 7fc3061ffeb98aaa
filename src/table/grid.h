// The uniform grids of the program: how many points a grid from a first
// abscissa by a step up to an end has, and where its points lie, counted
// and placed as the dialogue's records do it.
#pragma once

#include "arith/extended.h"

#include <cstdint>

namespace tabfunc {

// Largest grid the program accepts: the point count is a signed 32-bit int.
inline constexpr double max_points = 2147483647.0;

// (hi - lo) / h + 1 evaluated at extended precision and rounded once to
// double, as a record stores it.
double grid_points(double lo, double hi, double h);

// The point count of the grid from `begin` by `step` up to `end`:
// ((end - begin) / step + 1) truncated toward zero;
// - NaN or below one point: 0 (an end two or more steps below the
//   beginning is an empty grid too, not a negative count);
// - beyond max_points: refused (TableProblem, too_many_points).
int grid_size(double begin, double end, double step);

// The point count of the resampling grid from x0 by h up to x1, counted
// the same way; a step that is not positive, or NaN, is refused too
// (TableProblem, step_not_positive). The problems say `new_grid`.
int new_grid_size(double x0, double x1, double h);

// Abscissa number i of the grid from `begin` by `step`: i * step + begin at
// extended precision, rounded once to double. Inline: every loop over a
// table computes it.
inline double abscissa(double begin, double step, std::int64_t i) {
    return static_cast<double>(static_cast<ext>(i) * step + begin);
}

} // namespace tabfunc
