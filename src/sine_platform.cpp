// sin x from the C library, for libraries whose sin is within one ulp for
// every finite double (glibc's is correctly rounded in practice).
#include "sine.h"

#include <cmath>

namespace tabfunc {

double sine(double x) {
    return std::sin(x);
}

} // namespace tabfunc
