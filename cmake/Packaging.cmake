# The Debian package: `cpack -G DEB` in the build directory (or
# `make package` at the top) makes tabfunc_<version>_<arch>.deb, which
# installs with `apt install ./tabfunc_<version>_<arch>.deb`. It holds what
# `cmake --install` installs, under /usr. A Windows build makes a ZIP of
# the same (`make package-windows`).

set(TABFUNC_PACKAGE_MAINTAINER "tabfunc developers <tabfunc@example.org>"
    CACHE STRING "The Maintainer field of the Debian package: a name and an address")

if(WIN32)
  # tabfunc-<version>-win64.zip (or win32), holding one folder of that name.
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  else()
    set(CPACK_SYSTEM_NAME win64)
  endif()
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME tabfunc)
set(CPACK_PACKAGE_VENDOR "tabfunc developers")
set(CPACK_PACKAGE_CONTACT "${TABFUNC_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "numerical methods on tabulated functions, with every digit exact")
set(CPACK_PACKAGE_DESCRIPTION
    "tabfunc asks for an interval and a step, tabulates x^3 and sin x on that
grid, combines the two tables point by point (sum, difference, quotient or
product), resamples the result onto a new step by linear interpolation and
fits a least-squares straight line to it. Each table is listed and saved as
a text file. Every intermediate is held in the 80-bit extended format, so
the printed digits are the same on every machine.
.
tabfunc-plot draws the tables of a run with gnuplot and reports the error of
the resampling and the quality of the fit.")
set(CPACK_STRIP_FILES ON)
# Let the system's own tools keep the permissions they expect.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (Debian package dpkg-dev) finds the libraries the programs
# link against and writes them into Depends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gnuplot-nox)

# Debian keeps manual pages compressed; and the tools the package is made
# with are looked for when it is made, not when the build is configured
# (make package installs them: scripts/setup-tests --package).
if(NOT WIN32)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake
                              ${CMAKE_CURRENT_LIST_DIR}/CompressManPages.cmake)
endif()

include(CPack)
