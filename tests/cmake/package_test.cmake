# Makes the Debian package with CPack in a temporary directory and checks
# its name, the files it holds and the fields of its control file: the
# libraries it needs are declared (dpkg-shlibdeps), gnuplot-nox is
# recommended. Skipped, saying why, where the Debian tools are missing.
#
# cmake -DCPACK= -DBUILD_DIR= -DCONFIG= -DWORK= -DVERSION= -P package_test.cmake
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG dpkg)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG_DEB OR NOT DPKG)
  message("skipped: dpkg-deb was not found; the Debian package is made and checked only where "
          "it is (Debian: dpkg)")
  return()
endif()
if(NOT DPKG_SHLIBDEPS)
  message("skipped: dpkg-shlibdeps was not found, without which the package would not declare "
          "its libraries (Debian: dpkg-dev)")
  return()
endif()
find_program(FILE file)
if(NOT FILE)
  message("skipped: file was not found, which CPack needs to find the programs whose libraries "
          "the package declares (Debian: file)")
  return()
endif()

set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CPACK}" -G DEB -C "${CONFIG}" --config "${BUILD_DIR}/CPackConfig.cmake"
                        -B "${WORK}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (${status}):\n${out}${err}")
endif()

execute_process(COMMAND "${DPKG}" --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb "${WORK}/tabfunc_${VERSION}_${arch}.deb")
if(NOT EXISTS "${deb}")
  file(GLOB made "${WORK}/*.deb")
  message(FATAL_ERROR "no ${deb}; cpack made: ${made}")
endif()

execute_process(COMMAND "${DPKG_DEB}" --contents "${deb}" OUTPUT_VARIABLE contents
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("dpkg-deb --contents failed")
endif()
foreach(file IN ITEMS ./usr/bin/tabfunc ./usr/share/man/man1/tabfunc.1.gz
                      ./usr/share/man/man1/tabfunc-plot.1.gz)
  string(FIND "${contents}" " ${file}\n" at)
  if(at EQUAL -1)
    fail("the package does not hold ${file}:\n${contents}")
  endif()
endforeach()

# Field, and a pattern its value must match.
foreach(check IN ITEMS "Package=^tabfunc$" "Version=^${VERSION}$" "Architecture=^${arch}$"
                       "Depends=(^|, )libc6( |,|$)" "Recommends=(^|, )gnuplot-nox( |,|$)"
                       "Section=^math$" "Maintainer=^[^<>]+ <[^<>@]+@[^<>]+>$"
                       "Description=^[^\n]+\n .+")
  string(REGEX MATCH "^[^=]+" field "${check}")
  string(REGEX REPLACE "^[^=]+=" "" pattern "${check}")
  execute_process(COMMAND "${DPKG_DEB}" --field "${deb}" "${field}" OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT value MATCHES "${pattern}")
    fail("${field}: '${value}' does not match '${pattern}'")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
if(failures)
  message(FATAL_ERROR "the Debian package is wrong:\n${failures}")
endif()
message(STATUS "made and checked ${deb}")
