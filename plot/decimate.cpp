#include "decimate.h"

#include "arith/extended.h"
#include "table/grid.h"

#include <algorithm>
#include <cmath>

namespace tabfunc::plot {

namespace {

// The points of one pixel column that are kept: its first, lowest,
// highest and last, with the values left out between them (by index), so
// that a gap between two kept points of one column is not lost.
class Column {
  public:
    bool empty() const { return first_ < 0; }

    void add(int i, double v) {
        if (empty()) {
            first_ = lowest_ = highest_ = last_ = i;
            low_ = high_ = v;
            return;
        }
        last_ = i;
        if (v < low_) {
            lowest_ = i;
            low_ = v;
        }
        if (v > high_) {
            highest_ = i;
            high_ = v;
        }
    }

    void left_out(int i) { left_out_at_.push_back(i); }

    // Calls keep(i, gap_before) for the kept points in order; true when a
    // value was left out after the last of them.
    template <class Keep> bool flush(bool gap, Keep keep) {
        int kept[4] = {first_, lowest_, highest_, last_};
        std::sort(kept, kept + 4);
        int previous = -1;
        for (const int i : kept) {
            if (i == previous)
                continue;
            const auto after = std::upper_bound(left_out_at_.begin(), left_out_at_.end(), previous);
            keep(i, gap || (after != left_out_at_.end() && *after < i));
            gap = false;
            previous = i;
        }
        const bool gap_after = !left_out_at_.empty() && left_out_at_.back() > previous;
        left_out_at_.clear();
        first_ = lowest_ = highest_ = last_ = -1;
        return gap_after;
    }

  private:
    int first_ = -1, lowest_ = -1, highest_ = -1, last_ = -1;
    double low_ = 0, high_ = 0;
    std::vector<int> left_out_at_;
};

} // namespace

Drawn decimate(double begin, double step, int n, const Values &value, double lo, double hi,
               int columns) {
    Drawn drawn;
    bool gap = false; // a left-out value since the last point kept
    const auto keep = [&](int i, double v, bool gap_before) {
        drawn.points.push_back({abscissa(begin, step, i), v, gap_before});
    };

    // Few enough: every finite point, each left-out one a gap.
    if (n <= 4 * columns) {
        for (int i = 0; i < n; ++i) {
            const double v = value(i);
            if (!std::isfinite(v)) {
                ++drawn.left_out;
                gap = true;
                continue;
            }
            keep(i, v, gap);
            gap = false;
        }
        return drawn;
    }

    // Otherwise column by column, the columns worked out in the program's
    // extended arithmetic, so that every build puts each point in the same
    // column.
    const ext width = ext(hi) - lo;
    // floor(quotient) within 0 and columns - 1; at and above 1 the floor of
    // the quotient is its truncation.
    const auto column_of = [&](double x) {
        if (!(width > 0))
            return 0;
        const ext q = ext(x - lo) / width * columns;
        if (!(q >= 1))
            return 0;
        if (!(q < columns - 1))
            return columns - 1;
        return static_cast<int>(q);
    };
    const auto flush = [&](Column &c) {
        if (!c.empty())
            gap = c.flush(gap, [&](int i, bool gap_before) { keep(i, value(i), gap_before); });
    };
    // The abscissae grow with the index, and so does the column: where the
    // next column begins is found once per column by halving the indices,
    // and a point within a column costs no abscissa at all.
    const auto column_at = [&](int i) { return column_of(abscissa(begin, step, i)); };
    Column column;
    int current = -1;
    int next_start = 0; // the first index past the current column
    for (int i = 0; i < n; ++i) {
        const double v = value(i);
        if (!std::isfinite(v)) {
            ++drawn.left_out;
            if (column.empty())
                gap = true;
            else
                column.left_out(i);
            continue;
        }
        if (i >= next_start) {
            const int c = column_at(i);
            // Column c holds index low, and no index from high on; the last
            // column holds the rest.
            int low = i, high = n;
            while (c < columns - 1 && high - low > 1) {
                const int mid = low + (high - low) / 2;
                if (column_at(mid) > c)
                    high = mid;
                else
                    low = mid;
            }
            next_start = high;
            if (c != current) {
                flush(column);
                current = c;
            }
        }
        column.add(i, v);
    }
    flush(column);
    return drawn;
}

Drawn decimate(double begin, double step, const std::vector<double> &values, double lo, double hi,
               int columns) {
    return decimate(begin, step, static_cast<int>(values.size()), Values(values), lo, hi, columns);
}

} // namespace tabfunc::plot
