# A manual page as plain text with CR LF line ends: no bold, underline or
# colour, none of groff's control sequences. The characters ASCII lacks
# are spelt in it (h^2/8*max, R^2), and one that has no spelling here
# fails the build rather than vanish from the text.
file(READ ${PAGE} page)
string(REPLACE "\\(S2" "^2" page "${page}")
string(REPLACE "\\(pc" "*" page "${page}")
get_filename_component(name ${PAGE} NAME)
set(ascii ${TEXT}.${name})
file(WRITE ${ascii} "${page}")
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${ascii}
                OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE failed)
file(REMOVE ${ascii})
if(failed)
  message(FATAL_ERROR "groff could not format ${PAGE}")
endif()
if(warnings MATCHES "can't find special character")
  message(FATAL_ERROR "${PAGE} has a character plain text cannot show: ${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
