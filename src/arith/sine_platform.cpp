// sin x from the C library, for libraries whose sin gives the printed
// digits right at every double (glibc's; see sine.h).
#include "arith/sine.h"

#include <cmath>

namespace tabfunc {

double sine(double x) {
    return std::sin(x);
}

} // namespace tabfunc
