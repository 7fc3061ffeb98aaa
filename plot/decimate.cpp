#include "decimate.h"

#include "arith/extended.h"
#include "compat/std_compat.h"
#include "table/grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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

    // Otherwise column by column.
    // In the program's extended arithmetic, so that every build puts each
    // point in the same column.
    const ext width = ext(hi) - lo;
    const auto quotient = [&](double x) { return ext(x - lo) / width * columns; };
    // floor(quotient) within 0 and columns - 1; at and above 1 the floor of
    // the quotient is its truncation.
    const auto column_of = [&](double x) {
        if (!(width > 0))
            return 0;
        const ext q = quotient(x);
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
    // The abscissae grow, and so does the quotient column_of floors: its
    // floor is worked out again only where the quotient reaches the next
    // column, not for every point. The quotient of x - lo never falls as
    // x - lo grows (a division and a product by positive numbers, each
    // rounded to nearest), so where it reaches the next column is a
    // threshold on x - lo alone: the least double there, found once per
    // column by halving the doubles in their order, and each point then
    // costs one comparison of doubles.
    const auto threshold = [&](ext next) {
        // Doubles in their order as 64-bit integers: the negative ones
        // below the positive ones, each side by magnitude.
        const auto key = [](double d) {
            const auto bits = tabfunc::bit_cast<std::int64_t>(d);
            return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits - 1 : bits;
        };
        const auto of_key = [](std::int64_t k) {
            return tabfunc::bit_cast<double>(
                k < 0 ? std::numeric_limits<std::int64_t>::min() - k - 1 : k);
        };
        std::int64_t low = key(-std::numeric_limits<double>::infinity());
        std::int64_t high = key(std::numeric_limits<double>::infinity());
        if (!(ext(of_key(high)) / width * columns >= next))
            return std::numeric_limits<double>::infinity(); // never reached
        // The quotient of of_key(high) reaches `next`, of_key(low)'s (-inf
        // at first) does not; the keys' distance, in unsigned arithmetic,
        // exceeds the signed range at first.
        const auto apart = [&] {
            return static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
        };
        while (apart() > 1) {
            const std::int64_t mid =
                static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + apart() / 2);
            if (ext(of_key(mid)) / width * columns >= next)
                high = mid;
            else
                low = mid;
        }
        return of_key(high);
    };
    double reaches_next = 0; // the least x - lo in the column after the current one
    Column column;
    int current = -1;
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
        const double x = abscissa(begin, step, i);
        int c = current;
        if (current < 0 || (current < columns - 1 && x - lo >= reaches_next)) {
            c = column_of(x);
            reaches_next = threshold(ext(c) + 1);
        }
        if (c != current) {
            flush(column);
            current = c;
        }
        column.add(i, v);
    }
    flush(column);
    return drawn;
}

Drawn decimate(double begin, double step, const std::vector<double> &values, double lo, double hi,
               int columns) {
    return decimate(
        begin, step, static_cast<int>(values.size()),
        [&values](int i) { return values[static_cast<std::size_t>(i)]; }, lo, hi, columns);
}

} // namespace tabfunc::plot
