# WebAssembly with Debian's emscripten (emscripten, nodejs):
#
#   cmake -S . -B build-wasm --toolchain cmake/toolchains/emscripten.cmake
#
# long double is IEEE quad there, so the build takes the emulated extended
# arithmetic. TABFUNC_WEB=OFF (the default) makes programs for node that
# see the machine's own files, and the tests run them under node; ON makes
# the page's module (web/). The presets that use it (wasm, web) set
# NODE_PATH=/usr/share/nodejs, where Debian's emscripten finds its
# JavaScript helpers whichever node runs it.
find_program(TABFUNC_EMCC emcc REQUIRED)
get_filename_component(tabfunc_emcc_real "${TABFUNC_EMCC}" REALPATH)
get_filename_component(tabfunc_emscripten_root "${tabfunc_emcc_real}" DIRECTORY)
include(${tabfunc_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

# The tests run under node. Node 20 has a fetch of its own, which this
# emscripten's loader then takes for a browser's and fails with; without
# it the loader reads the .wasm beside the script, as it should.
find_program(TABFUNC_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TABFUNC_NODE} --no-experimental-fetch)
