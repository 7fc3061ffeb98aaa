# Run by cpack before it makes the Debian package: the tools it needs to
# declare the libraries the programs need (dpkg-shlibdeps, which runs
# file), or one line saying what to install.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(shlibdeps dpkg-shlibdeps)
find_program(file_tool file)
if(NOT shlibdeps OR NOT file_tool)
  message(FATAL_ERROR "the Debian package needs dpkg-shlibdeps and file; install them with "
                      "scripts/setup-tests --package (Debian: apt-get install --no-install-recommends dpkg-dev file)")
endif()
