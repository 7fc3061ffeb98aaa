# What the compiler and its C++ library can do, asked once for the whole
# build:
# - TABFUNC_LONG_DOUBLE_IS_EXTENDED: long double is the 80-bit x87 format;
# - TABFUNC_HAVE_INT128: 128-bit integers, for the exact cube's products
#   and the number text's fast path;
# - TABFUNC_HAVE_TO_CHARS_DOUBLE, TABFUNC_HAVE_FROM_CHARS_DOUBLE:
#   std::to_chars and std::from_chars for double (libc++ lacks the first
#   before version 14, the second before version 20; compat/std_compat.h
#   stands in for them there).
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
check_cxx_source_compiles("
#include <charconv>
int main() {
    char t[32];
    return std::to_chars(t, t + 32, 1.5).ptr == t + 3 &&
           std::to_chars(t, t + 32, 1.5, std::chars_format::general, 6).ptr == t + 3 ? 0 : 1;
}" TABFUNC_HAVE_TO_CHARS_DOUBLE)
