# Installs the build into a fresh temporary prefix and checks that exactly
# the programs and the manual pages arrive there: the programs in BINDIR,
# runnable, the pages in MANDIR/man1, as in the sources.
#
# cmake -DBUILD_DIR= -DCONFIG= -DPREFIX= -DBINDIR= -DMANDIR= -DSUFFIX=
#       -DPROGRAMS=a,b -DPAGES=/path/a.1,/path/b.1 -DVERSION= -DRUN=ON|OFF
#       -P install_test.cmake
string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")
string(REPLACE "," ";" PAGES "${PAGES}")
set(failures "")
macro(fail text)
  string(APPEND failures "  ${text}\n")
endmacro()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                        --config "${CONFIG}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()

set(expected "")
foreach(program IN LISTS PROGRAMS)
  set(file "${BINDIR}/${program}${SUFFIX}")
  list(APPEND expected "${file}")
  if(NOT EXISTS "${PREFIX}/${file}")
    fail("${file} is not installed")
  elseif(RUN)
    execute_process(COMMAND "${PREFIX}/${file}" --version
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      fail("${file} --version ended with ${status}: ${err}")
    elseif(program STREQUAL "tabfunc" AND NOT out STREQUAL "tabfunc ${VERSION}\n")
      fail("${file} --version printed '${out}', not 'tabfunc ${VERSION}'")
    endif()
  endif()
endforeach()
foreach(page IN LISTS PAGES)
  get_filename_component(name "${page}" NAME)
  set(file "${MANDIR}/man1/${name}")
  list(APPEND expected "${file}")
  if(NOT EXISTS "${PREFIX}/${file}")
    fail("${file} is not installed")
  else()
    file(SHA256 "${page}" want)
    file(SHA256 "${PREFIX}/${file}" got)
    if(NOT want STREQUAL got)
      fail("${file} differs from ${page}")
    endif()
  endif()
endforeach()

# Nothing else: no library, header or test of the build.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  fail("installed: ${installed}; expected: ${expected}")
endif()

file(REMOVE_RECURSE "${PREFIX}")
if(failures)
  message(FATAL_ERROR "the install into a temporary prefix is wrong:\n${failures}")
endif()
message(STATUS "installed into a temporary prefix: ${installed}")
