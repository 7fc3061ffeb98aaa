# Formats each manual page with groff, every warning on, and fails on any
# word it says. Skipped, saying why, where groff is missing.
#
# cmake -DPAGES=/path/a.1,/path/b.1 -P man_lint.cmake
find_program(GROFF groff)
if(NOT GROFF)
  message("skipped: groff was not found; the manual pages are checked only where it is "
          "(Debian: groff-base)")
  return()
endif()
string(REPLACE "," ";" PAGES "${PAGES}")
set(failures "")
foreach(page IN LISTS PAGES)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C "${GROFF}" -man -ww -z "${page}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    string(APPEND failures "${page} (status ${status}):\n${out}${err}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "groff -man -ww -z reports:\n${failures}")
endif()
