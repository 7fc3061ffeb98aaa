// Fewer points to draw for a long series, with nothing visible lost: of
// each pixel column only the first, lowest, highest and last points are
// kept, so every spike keeps its height and the line between columns its
// course.
#pragma once

#include "arith/extended.h"

#include <cstddef>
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

// The value at point i of a series: of a table, or the difference of two
// tables in the program's own arithmetic (in the extended format, rounded
// once), so that no table of residuals need be held. Read inline, never
// through a call of a function object: in the page's build each such call
// that an exception may pass goes out to JavaScript and back, which took a
// fifth of drawing a million-point run's picture. A view: the tables
// outlive it.
class Values {
  public:
    explicit Values(const std::vector<double> &table) : table_(table.data()) {}
    static Values difference(const std::vector<double> &minuend,
                             const std::vector<double> &subtrahend) {
        Values v(minuend);
        v.subtrahend_ = subtrahend.data();
        return v;
    }
    double operator()(int i) const {
        const auto at = static_cast<std::size_t>(i);
        if (subtrahend_ == nullptr)
            return table_[at];
        return static_cast<double>(static_cast<ext>(table_[at]) - subtrahend_[at]);
    }

  private:
    const double *table_;
    const double *subtrahend_ = nullptr;
};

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
