// What the table layer cannot do, told as numbers and kinds: the program
// above it words it (dialogue/refusals.h), knowing the answers as typed.
#pragma once

#include "text/decimal.h"

#include <cstdint>
#include <exception>

namespace tabfunc {

class TableProblem : public std::exception {
  public:
    enum class Kind {
        too_many_points,   // the grid has more points than an int holds
        step_not_positive, // the new grid's step is not positive (or NaN)
        no_memory,         // the tables of `count` points do not fit in memory
        no_disk_space,     // their files do not fit on the disk
    };
    explicit TableProblem(Kind k) : kind(k) {}
    const char *what() const noexcept override { return "a table the program cannot make"; }

    Kind kind;
    bool new_grid = false; // the resampling grid, not the construction grid
    // too_many_points, step_not_positive: the grid.
    double lo = 0, hi = 0, step = 0;
    double points = 0;       // (hi - lo) / step + 1 as stored; may be infinite
    bool far_beyond = false; // infinite and 1.8e308 or more held extended
    // no_memory, no_disk_space: the points of the tables, and the bytes.
    int count = 0;
    std::uint64_t needed = 0, available = 0;
    // The new step as typed, when the table layer read it.
    Decimal typed_step{};
    bool step_typed = false;
};

} // namespace tabfunc
