// Fewer points to draw for a long series, with nothing visible lost: of
// each pixel column only the first, lowest, highest and last points are
// kept, so every spike keeps its height and the line between columns its
// course.
#pragma once

#include <functional>
#include <vector>

namespace tabfunc::plot {

// Pixel columns a series is decimated to: at least the plot area's width.
inline constexpr int picture_columns = 1000;

struct Point {
    double x = 0;
    double y = 0;
    // A left-out (NaN or infinite) value lies between this point and the
    // one before it: a line must not join them.
    bool gap_before = false;
};

struct Drawn {
    std::vector<Point> points;
    int left_out = 0; // NaN and infinite values, not drawn
};

// The value at point i of a series: of a table, or worked out point by
// point (a straight line), so that no table need be held for it.
using Values = std::function<double(int)>;

// The finite values of the `n` values at the abscissae of the grid from
// `begin` by `step`, all of them when there are at most 4 * `columns`,
// otherwise at most four per column of `columns` equal columns of
// [lo, hi].
Drawn decimate(double begin, double step, int n, const Values &value, double lo, double hi,
               int columns);

// The same for a table.
Drawn decimate(double begin, double step, const std::vector<double> &values, double lo, double hi,
               int columns);

} // namespace tabfunc::plot
