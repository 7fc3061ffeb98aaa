#include "decimate.h"

#include "table/grid.h"

#include <algorithm>
#include <cmath>

namespace tabfunc::plot {

Drawn decimate(double begin, double step, const std::vector<double> &values, double lo, double hi,
               int columns) {
    Drawn drawn;
    const int n = static_cast<int>(values.size());
    const bool every_point = n <= 4 * columns;
    const long double width = static_cast<long double>(hi) - lo;
    auto column_of = [&](double x) {
        if (!(width > 0))
            return 0;
        const long double c = std::floor((x - lo) / width * columns);
        return static_cast<int>(std::clamp(c, 0.0L, static_cast<long double>(columns - 1)));
    };

    bool gap = false; // a left-out value since the last point kept
    auto keep = [&](int i) {
        drawn.points.push_back(
            {abscissa(begin, step, i), values[static_cast<std::size_t>(i)], gap});
        gap = false;
    };

    // The candidates of the current column, as indices; -1 when none.
    int column = -1, first = -1, lowest = -1, highest = -1, last = -1;
    // Left-out values after each candidate are tracked by index, so that
    // a gap between two kept points of one column is not lost.
    std::vector<int> left_out_at;
    auto flush = [&] {
        if (first < 0)
            return;
        int kept[4] = {first, lowest, highest, last};
        std::sort(kept, kept + 4);
        int previous = -1;
        for (int i : kept) {
            if (i == previous)
                continue;
            const auto after = std::upper_bound(left_out_at.begin(), left_out_at.end(), previous);
            if (after != left_out_at.end() && *after < i)
                gap = true;
            keep(i);
            previous = i;
        }
        // Left out after the column's last point: a gap before the next.
        if (!left_out_at.empty() && left_out_at.back() > previous)
            gap = true;
        left_out_at.clear();
        first = lowest = highest = last = -1;
    };

    for (int i = 0; i < n; ++i) {
        const double v = values[static_cast<std::size_t>(i)];
        if (!std::isfinite(v)) {
            ++drawn.left_out;
            if (every_point)
                gap = true;
            else if (first >= 0)
                left_out_at.push_back(i);
            else
                gap = true;
            continue;
        }
        if (every_point) {
            keep(i);
            continue;
        }
        const int c = column_of(abscissa(begin, step, i));
        if (c != column) {
            flush();
            column = c;
        }
        if (first < 0) {
            first = lowest = highest = last = i;
            continue;
        }
        last = i;
        if (v < values[static_cast<std::size_t>(lowest)])
            lowest = i;
        if (v > values[static_cast<std::size_t>(highest)])
            highest = i;
    }
    flush();
    return drawn;
}

} // namespace tabfunc::plot
