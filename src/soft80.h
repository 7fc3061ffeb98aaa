// Stand-in until the emulation kernel lands: Boost's exact emulation of the
// 80-bit format.
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>

namespace tabfunc {
using soft80 = boost::multiprecision::cpp_bin_float_double_extended;
} // namespace tabfunc
