# What the target gives the program, decided once when the build is
# configured:
# - TABFUNC_EXTENDED (auto, native, emulated): the type of the extended
#   intermediates. auto takes long double where it is the 80-bit format
#   and the exact emulation elsewhere; emulated forces the emulation.
# - the number text's fast path needs 128-bit integers; without them the
#   portable path gives the same text.
# - the platform layer: Windows or POSIX.
# - the sine: the C library's, or one that reduces the argument itself
#   where the C library's is not accurate (TABFUNC_REDUCE_SINE).
include(CheckCXXSourceCompiles)

set(TABFUNC_EXTENDED auto CACHE STRING "Extended intermediates: auto, native or emulated")
set_property(CACHE TABFUNC_EXTENDED PROPERTY STRINGS auto native emulated)

check_cxx_source_compiles("
#include <limits>
static_assert(std::numeric_limits<long double>::digits == 64 &&
              std::numeric_limits<long double>::radix == 2);
int main() { return 0; }" TABFUNC_LONG_DOUBLE_IS_EXTENDED)

if(TABFUNC_EXTENDED STREQUAL "emulated")
  set(TABFUNC_EMULATED 1)
elseif(TABFUNC_EXTENDED STREQUAL "native")
  if(NOT TABFUNC_LONG_DOUBLE_IS_EXTENDED)
    message(FATAL_ERROR "TABFUNC_EXTENDED=native, but long double is not the 80-bit extended "
                        "format on this target; use auto or emulated")
  endif()
  set(TABFUNC_EMULATED 0)
elseif(TABFUNC_EXTENDED STREQUAL "auto")
  if(TABFUNC_LONG_DOUBLE_IS_EXTENDED)
    set(TABFUNC_EMULATED 0)
  else()
    set(TABFUNC_EMULATED 1)
  endif()
else()
  message(FATAL_ERROR "TABFUNC_EXTENDED is '${TABFUNC_EXTENDED}'; expected auto, native or emulated")
endif()
if(TABFUNC_EMULATED)
  message(STATUS "tabfunc: extended intermediates emulated in software")
else()
  message(STATUS "tabfunc: extended intermediates in long double")
endif()

check_cxx_source_compiles("
__extension__ typedef unsigned __int128 u128;
int main() { u128 x = 3; return static_cast<int>(x >> 1) - 1; }" TABFUNC_HAVE_INT128)
if(TABFUNC_HAVE_INT128)
  set(TABFUNC_NUMTEXT_SOURCE src/numtext_fast.cpp)
else()
  set(TABFUNC_NUMTEXT_SOURCE src/numtext_portable.cpp)
endif()

if(WIN32)
  set(TABFUNC_PLATFORM_SOURCE src/platform_windows.cpp)
else()
  set(TABFUNC_PLATFORM_SOURCE src/platform_posix.cpp)
endif()

# sin x must be within one ulp for every double. MinGW-w64's sin is not,
# away from zero, so there the program reduces the argument by pi/2 itself.
if(MINGW)
  set(tabfunc_reduce_sine_default ON)
else()
  set(tabfunc_reduce_sine_default OFF)
endif()
option(TABFUNC_REDUCE_SINE "Reduce the argument of sin x in the program instead of trusting the C library's sin" ${tabfunc_reduce_sine_default})
if(TABFUNC_REDUCE_SINE)
  set(TABFUNC_SINE_SOURCE src/sine_reduced.cpp)
else()
  set(TABFUNC_SINE_SOURCE src/sine_platform.cpp)
endif()
