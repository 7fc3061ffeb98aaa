# WebAssembly with Debian's emscripten (emscripten, nodejs):
#
#   cmake -S . -B build-wasm --toolchain cmake/toolchains/emscripten.cmake
#
# long double is IEEE quad there, so the build takes the emulated extended
# arithmetic. TABFUNC_WEB=OFF (the default) makes programs for node that
# see the machine's own files, and the tests run them under node; ON makes
# the page's worker modules (web/).
find_program(TABFUNC_EMCC emcc REQUIRED)
get_filename_component(tabfunc_emcc_real "${TABFUNC_EMCC}" REALPATH)
get_filename_component(tabfunc_emscripten_root "${tabfunc_emcc_real}" DIRECTORY)
include(${tabfunc_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

# Node 20 fetches files itself, which this emscripten's loader does not
# expect of node; off, it reads the .wasm beside the script as it should.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)
endif()
