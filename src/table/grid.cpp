#include "table/grid.h"

#include "arith/extended.h"
#include "io/errors.h"
#include "io/message_text.h"
#include "text/numtext.h"

#include <limits>
#include <string>

namespace tabfunc {

namespace {

// A point count for a message. One beyond the double range was stored as
// infinity; the extended quotient it came from says how far beyond.
std::string count_text(double points, double lo, double hi, double h) {
    if (points <= std::numeric_limits<double>::max())
        return shortest_text(points);
    // Stored as infinity, the count was at least the largest double and
    // half a unit more, about 1.7976931348623158e308: "more than 1.79e308"
    // always holds, "more than 1.8e308" (doubled from a double, as 1.8e308
    // is none) nearly always.
    const ext exact = (static_cast<ext>(hi) - lo) / h + 1;
    return exact >= static_cast<ext>(0.9e308) * 2 ? "more than 1.8e308" : "more than 1.79e308";
}

int grid_count(double points, const char *grid, double lo, double hi, double h,
               const GridTexts &typed) {
    if (!(points >= 1))
        return 0;
    if (points >= max_points + 1) {
        throw Refusal(std::string(grid) + " from " + as_typed(lo, typed.begin) + " to " +
                      as_typed(hi, typed.end) + " by " + as_typed(h, typed.step) + " has " +
                      count_text(points, lo, hi, h) +
                      " points; expected at most 2147483647 points: a larger step or a "
                      "shorter interval");
    }
    return static_cast<int>(points);
}

} // namespace

double grid_points(double lo, double hi, double h) {
    return static_cast<double>((static_cast<ext>(hi) - lo) / h + 1);
}

int grid_size(double begin, double end, double step, const GridTexts &typed) {
    return grid_count(grid_points(begin, end, step), "the grid", begin, end, step, typed);
}

int new_grid_size(double x0, double x1, double h, const GridTexts &typed) {
    if (!(h > 0)) {
        throw Refusal(answer_is("the new step", h, typed.step) +
                      "; expected a positive number such as 0.25");
    }
    return grid_count(grid_points(x0, x1, h), "the new grid", x0, x1, h, typed);
}

} // namespace tabfunc
