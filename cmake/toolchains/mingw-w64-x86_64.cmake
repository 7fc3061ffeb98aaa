# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64):
#   cmake -S . -B build-mingw-x86_64 --toolchain cmake/toolchains/mingw-w64-x86_64.cmake
# The programs it makes run on Windows, or here through wine.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TABFUNC_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
