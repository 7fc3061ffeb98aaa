#include "sine.h"

#include <cmath>

namespace tabfunc {

double sine(double x) {
    return std::sin(x);
}

} // namespace tabfunc
