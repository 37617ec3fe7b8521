# Runs vdfhost under Wine on a terminal, as a modeller at a console runs it, and checks that a
# path of non-ASCII name reads right there: Wine's console turns what the program writes into
# the terminal's UTF-8, so text written as UTF-16 arrives whole and bytes in another code page
# do not.
#
#   -DEMULATOR=runner -DPROGRAM=vdfhost.exe -DPLUGIN=path -DEXPECT=text
# `script` gives the run a terminal, wide enough that no line wraps. Wine draws on it with escape
# sequences: those are dropped, and a cursor move to the right becomes the spaces it stands for.
execute_process(COMMAND script -qec "stty cols 1000; '${EMULATOR}' '${PROGRAM}' info '${PLUGIN}'" /dev/null
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vdfhost info on a terminal exited with ${status}: ${out}${err}")
endif()
string(ASCII 27 escape)
string(REGEX MATCHALL "${escape}\\[[0-9]*C" moves "${out}")
foreach(move IN LISTS moves)
  string(REGEX REPLACE ".*\\[([0-9]*)C" "\\1" n "${move}")
  if(n STREQUAL "")
    set(n 1)
  endif()
  string(REPEAT " " ${n} spaces)
  string(REPLACE "${move}" "${spaces}" out "${out}")
endforeach()
string(REGEX REPLACE "${escape}\\[[0-9;?]*[A-Za-z]" "" out "${out}")
string(REPLACE "\r" "" out "${out}")
string(FIND "${out}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the terminal shows no '${EXPECT}':\n${out}")
endif()
