# What both MinGW-w64 toolchain files share, after each has set
# CMAKE_SYSTEM_PROCESSOR and TABFUNC_MINGW_TRIPLE.
set(CMAKE_SYSTEM_NAME Windows)

# The POSIX thread model where there is a choice: GoogleTest needs
# std::mutex, which GCC 12 has only in that model. The program itself
# starts no thread; linked statically, it needs no DLL of the model.
find_program(CMAKE_C_COMPILER NAMES ${TABFUNC_MINGW_TRIPLE}-gcc-posix ${TABFUNC_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TABFUNC_MINGW_TRIPLE}-g++-posix ${TABFUNC_MINGW_TRIPLE}-g++ REQUIRED)

# ctest runs the test programs through wine, where it is installed.
find_program(TABFUNC_WINE wine)
if(TABFUNC_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TABFUNC_WINE})
endif()

# Headers and libraries only from the target's own tree; programs (the
# build tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TABFUNC_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
