# What the compiler and its C++ library can do, asked once for the whole
# build:
# - TABFUNC_LONG_DOUBLE_IS_EXTENDED: long double is the 80-bit x87 format;
# - TABFUNC_HAVE_INT128: 128-bit integers, for the exact cube's products
#   and the number text's fast path;
# - TABFUNC_HAVE_FROM_CHARS_DOUBLE: std::from_chars for double (libc++
#   lacks it before version 20; strtod serves there).
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64 &&
              std::numeric_limits<long double>::radix == 2);
int main() { return 0; }" TABFUNC_LONG_DOUBLE_IS_EXTENDED)
check_cxx_source_compiles("
__extension__ typedef unsigned __int128 u128;
int main() { u128 x = 3; return static_cast<int>(x >> 1) - 1; }" TABFUNC_HAVE_INT128)
check_cxx_source_compiles("
#include <charconv>
int main() { double v; const char t[] = \"1.5\"; return std::from_chars(t, t + 3, v).ec == std::errc() ? 0 : 1; }"
  TABFUNC_HAVE_FROM_CHARS_DOUBLE)
