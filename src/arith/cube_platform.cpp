// x³ from the C library's pow, for a build configured to trust it.
#include "arith/cube.h"

#include <cmath>

namespace tabfunc {

double cube(double x) {
    // The exponent is not a constant the compiler could turn into x*x*x,
    // which rounds twice where pow rounds once.
    volatile double three = 3.0;
    return std::pow(x, static_cast<double>(three));
}

} // namespace tabfunc
