# What the Windows release holds beside the programs: a README.txt and the
# manual pages as plain text, both with CR LF line ends, as Windows editors
# expect. `make package-windows` makes the ZIP of each build.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(BITS 32)
else()
  set(BITS 64)
endif()
set(VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/doc/README-windows.txt ${PROJECT_BINARY_DIR}/release/README.txt.lf
               @ONLY)
file(READ ${PROJECT_BINARY_DIR}/release/README.txt.lf readme)
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${PROJECT_BINARY_DIR}/release/README.txt "${readme}")
install(FILES ${PROJECT_BINARY_DIR}/release/README.txt DESTINATION .)

# The manual pages as text, formatted by the build machine's groff.
find_program(TABFUNC_GROFF groff)
if(TABFUNC_GROFF)
  set(texts)
  foreach(page tabfunc tabfunc-plot)
    set(text ${PROJECT_BINARY_DIR}/release/${page}.txt)
    add_custom_command(
      OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -DGROFF=${TABFUNC_GROFF} -DPAGE=${PROJECT_SOURCE_DIR}/doc/${page}.1
              -DTEXT=${text} -P ${PROJECT_SOURCE_DIR}/cmake/ManPageText.cmake
      DEPENDS ${PROJECT_SOURCE_DIR}/doc/${page}.1 ${PROJECT_SOURCE_DIR}/cmake/ManPageText.cmake
      COMMENT "Formatting the manual page ${page}.1 as text")
    list(APPEND texts ${text})
  endforeach()
  add_custom_target(manual_texts ALL DEPENDS ${texts})
  install(FILES ${texts} DESTINATION doc)
else()
  message(STATUS "groff was not found: the Windows release holds no manual pages as text")
endif()
