// The sine the program tabulates.
#pragma once

namespace tabfunc {

// sin x in radians, as the platform's C library computes it.
double sine(double x);

} // namespace tabfunc
