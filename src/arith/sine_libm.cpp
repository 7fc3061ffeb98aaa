// sin x from the C library, for a build configured to take it
// (-DTABFUNC_SINE=libm): not rounded correctly everywhere, so that the
// printed digits may differ from one C library to another.
#include "arith/sine.h"

#include <cmath>

namespace tabfunc {

double sine(double x) {
    return std::sin(x);
}

} // namespace tabfunc
