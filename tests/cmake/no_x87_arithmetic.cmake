# Run by ctest on an x86 build with the emulated extended arithmetic: fails
# when the program holds a single x87 arithmetic instruction (fadd, fsub,
# fsubr, fmul, fdiv, fdivr, their popping forms and their integer forms
# fiadd ... fidivr, in any operand size), since every intermediate is then
# meant to go through the emulation.
#   cmake -DOBJDUMP=objdump -DPROGRAM=path/to/tabfunc -P no_x87_arithmetic.cmake
execute_process(COMMAND "${OBJDUMP}" --disassemble --no-show-raw-insn "${PROGRAM}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not disassemble ${PROGRAM}")
endif()
# One instruction per line, "address:" and blanks, then the mnemonic and its
# operands (GNU and LLVM objdump); AT&T names carry a size suffix (faddl,
# fidivrs).
string(REGEX MATCHALL "[0-9a-f]+:[ \t]+[a-z][^\n]*" instructions "${listing}")
list(LENGTH instructions count)
if(count LESS 1000)
  message(FATAL_ERROR "only ${count} instructions found in ${PROGRAM}: not its code")
endif()
set(x87 "[0-9a-f]+:[ \t]+fi?(add|subr?|mul|divr?)[pslt]?([ \t][^\n]*)?")
list(FILTER instructions INCLUDE REGEX "^${x87}$")
list(LENGTH instructions found)
if(found GREATER 0)
  list(JOIN instructions "\n  " lines)
  message(FATAL_ERROR "${found} x87 arithmetic instructions in ${PROGRAM}:\n  ${lines}")
endif()
message(STATUS "${count} instructions in ${PROGRAM}, none of them x87 arithmetic")
