#include "table/grid.h"

#include "arith/extended.h"
#include "table/problem.h"

namespace tabfunc {

namespace {

int grid_count(double points, bool new_grid, double lo, double hi, double h) {
    if (!(points >= 1))
        return 0;
    if (points >= max_points + 1) {
        TableProblem p(TableProblem::Kind::too_many_points);
        p.new_grid = new_grid;
        p.lo = lo;
        p.hi = hi;
        p.step = h;
        p.points = points;
        // Stored as infinity, the count was at least the largest double and
        // half a unit more, about 1.7976931348623158e308; the extended
        // quotient it came from says whether it reached 1.8e308 (doubled
        // from a double, as 1.8e308 is none).
        p.far_beyond = !(points <= 1.7976931348623157e308) &&
                       (static_cast<ext>(hi) - lo) / h + 1 >= static_cast<ext>(0.9e308) * 2;
        throw p;
    }
    return static_cast<int>(points);
}

} // namespace

double grid_points(double lo, double hi, double h) {
    return static_cast<double>((static_cast<ext>(hi) - lo) / h + 1);
}

int grid_size(double begin, double end, double step) {
    return grid_count(grid_points(begin, end, step), false, begin, end, step);
}

int new_grid_size(double x0, double x1, double h) {
    if (!(h > 0)) {
        TableProblem p(TableProblem::Kind::step_not_positive);
        p.new_grid = true;
        p.lo = x0;
        p.hi = x1;
        p.step = h;
        throw p;
    }
    return grid_count(grid_points(x0, x1, h), true, x0, x1, h);
}

} // namespace tabfunc
