# What the tests need, looked for all at once. Sets
# - tabfunc_tests_missing: what was not found, in words;
# - tabfunc_tests_packages: the Debian packages that install it, as
#   scripts/setup-tests (the one list of them) names them;
# and, for what was found, the targets GTest::gtest, GTest::gtest_main,
# Boost::headers and MPFR::mpfr (MPFR with GMP).
set(tabfunc_tests_missing)
set(tabfunc_tests_packages)

# GoogleTest. A cross build finds none for its target: it builds it from
# the sources Debian's googletest package ships.
find_package(GTest QUIET)
if(NOT GTest_FOUND AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Its own sources are not held to the project's warnings (GCC 12 finds
  # a false -Wrestrict in them for AArch64).
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
endif()
if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
  list(APPEND tabfunc_tests_missing "GoogleTest")
endif()

# Boost's headers (Boost.Multiprecision, headers only): the reference the
# soft80 tests hold the emulated arithmetic against, and the model's
# extended type where long double is not the 80-bit format. A cross build
# finds no Boost package for its target, but the headers are the same for
# every target, and Debian's cross compilers search the host's
# /usr/include, where libboost-dev puts them.
include(CheckIncludeFileCXX)
find_package(Boost QUIET)
if(NOT TARGET Boost::headers)
  check_include_file_cxx(boost/multiprecision/cpp_bin_float.hpp TABFUNC_COMPILER_FINDS_BOOST)
  if(TABFUNC_COMPILER_FINDS_BOOST)
    add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
  elseif(CMAKE_CROSSCOMPILING AND EXISTS /usr/include/boost/multiprecision/cpp_bin_float.hpp)
    # A cross compiler that does not search the host's headers (MinGW-w64)
    # gets Boost's through a folder that holds nothing else, so that no
    # other host header can stand in for its own.
    set(dir ${CMAKE_BINARY_DIR}/host-boost)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK /usr/include/boost ${dir}/boost SYMBOLIC)
    add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
    set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${dir})
  else()
    list(APPEND tabfunc_tests_missing "Boost's headers")
  endif()
endif()

# MPFR, the correctly rounded reference of the sine's tests and of the
# tool that makes their table; a cross build has none for its target, and
# its sine tests go without.
if(NOT CMAKE_CROSSCOMPILING)
  find_path(MPFR_INCLUDE_DIR mpfr.h)
  find_library(MPFR_LIBRARY mpfr)
  find_library(GMP_LIBRARY gmp)
  if(NOT MPFR_INCLUDE_DIR OR NOT MPFR_LIBRARY OR NOT GMP_LIBRARY)
    list(APPEND tabfunc_tests_missing "MPFR")
  else()
    add_library(MPFR::mpfr INTERFACE IMPORTED GLOBAL)
    set_target_properties(MPFR::mpfr PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${MPFR_INCLUDE_DIR}
                                                INTERFACE_LINK_LIBRARIES "${MPFR_LIBRARY};${GMP_LIBRARY}")
  endif()
endif()

# The tools that tests run: gnuplot draws tabfunc-plot's pictures (where
# tabfunc-plot is built) and groff checks the manual pages.
if(NOT WIN32)
  find_program(TABFUNC_GNUPLOT gnuplot)
  if(NOT TABFUNC_GNUPLOT)
    list(APPEND tabfunc_tests_missing "gnuplot")
  endif()
endif()
find_program(TABFUNC_GROFF groff)
if(NOT TABFUNC_GROFF)
  list(APPEND tabfunc_tests_missing "groff")
endif()

# The packages from the one list, those of it not installed; all of it
# where that cannot be told (no dpkg, or hidden as by .ci/fresh-run).
if(tabfunc_tests_missing)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/setup-tests --missing
                  OUTPUT_VARIABLE packages OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT packages)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/setup-tests --list native
                    OUTPUT_VARIABLE packages OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  string(REPLACE "\n" ";" tabfunc_tests_packages "${packages}")
endif()
