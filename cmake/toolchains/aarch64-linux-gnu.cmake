# Cross build for AArch64 Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu), run here under qemu-user (qemu-user):
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
#
# long double is IEEE quad on this target, so the build takes the emulated
# extended arithmetic. The tests run through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TABFUNC_CROSS_PREFIX aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TABFUNC_CROSS_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${TABFUNC_CROSS_PREFIX}-g++)

# The target's libraries and headers: the sysroot Debian installs with the
# cross compiler. Programs (the build's own tools) come from the host.
set(TABFUNC_CROSS_SYSROOT /usr/${TABFUNC_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH ${TABFUNC_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Runs the target's programs on this machine: qemu-user with the sysroot as
# the place of the target's dynamic loader and libraries.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${TABFUNC_CROSS_SYSROOT})
endif()
