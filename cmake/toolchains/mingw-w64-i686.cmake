# Cross build for 32-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-i686):
#   cmake -S . -B build-mingw-i686 --toolchain cmake/toolchains/mingw-w64-i686.cmake
# The programs it makes run on Windows, or here through wine.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TABFUNC_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
