# The WebAssembly builds (cmake/toolchains/emscripten.cmake): C++
# exceptions caught (emscripten leaves them uncaught unless asked), the
# memory free to grow to WebAssembly's 4 GiB, which the grid's memory check
# counts. TABFUNC_WEB=OFF builds programs for node that read and write the
# machine's own files and end with the process (the tests run them);
# ON builds the page's modules instead (web/), whose files live in the
# browser.
option(TABFUNC_WEB "Build the web page's modules (web/) instead of programs for node" OFF)
# Exceptions thrown through JavaScript: wasm's own exception handling is
# faster but cannot be combined with Asyncify, which the page needs to wait
# for each answer, and the million-point run measured no slower this way.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB)
if(NOT TABFUNC_WEB)
  add_link_options(-sNODERAWFS=1 -sEXIT_RUNTIME=1)
else()
  # The page's optimization level. -O3: in chromium the million-point run
  # took 1.78 s against 2.73 s at -Oz, and its picture 3.4 s against 4.6 s,
  # for 11 kB more of gzipped code (240 kB in all, within its 260 kB).
  set(TABFUNC_WEB_OPTIMIZE "-O3" CACHE STRING "The web page's optimization level (-Oz, -Os, -O2, -O3)")
  set(CMAKE_CXX_FLAGS_RELEASE "${TABFUNC_WEB_OPTIMIZE} -DNDEBUG")
  add_link_options(${TABFUNC_WEB_OPTIMIZE})
endif()
