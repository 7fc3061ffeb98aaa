// The type every intermediate of the program's arithmetic is held in: the
// 80-bit extended format, with a 64-bit significand, rounding to nearest
// even. Values are stored as doubles; an expression is evaluated in `ext`
// and rounded to double once, where its value is stored. The visible
// digits depend on it (0.2 to 0.9 by 0.1 has 8 points in it, 7 in plain
// double), so it is never a wider or a narrower type.
//
// Chosen once, when the build is configured (TABFUNC_EXTENDED):
// - native: long double, where it is that format (x86 with g++ or clang);
// - emulated: an exact software emulation of it, where long double is
//   another format (IEEE quad on AArch64 Linux, plain double elsewhere),
//   or on x86 when asked for.
#pragma once

#include <limits>

#if TABFUNC_EXTENDED_EMULATED

#include "arith/soft80.h"

namespace tabfunc {
using ext = soft80;
} // namespace tabfunc

#else

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::radix == 2,
              "long double is not the 80-bit extended format here; configure with "
              "-DTABFUNC_EXTENDED=emulated");

namespace tabfunc {
using ext = long double;
} // namespace tabfunc

#endif
