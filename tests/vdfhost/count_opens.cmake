# How often one vdfhost command opens each plug-in file it is given, traced by strace: the loader
# reads a file once and the platform loader opens it once more, so no command may open one more
# often than MOST times. A file never opened means the trace saw nothing, and fails too.
#   cmake -DSTRACE=strace -DPROGRAM=vdfhost "-DARGS=calc|A|--volume|100" "-DFILES=A" -DMOST=2
#         -DLOG=trace.txt -P count_opens.cmake
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" files "${FILES}")
execute_process(COMMAND ${STRACE} -f -e trace=open,openat -o ${LOG} ${PROGRAM} ${args}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "strace vdfhost ${args}: exit status ${status}\n${errors}")
endif()
file(STRINGS ${LOG} lines)
foreach(f IN LISTS files)
  set(opens 0)
  foreach(line IN LISTS lines)
    string(FIND "${line}" "\"${f}\"" at)
    if(at GREATER -1 AND line MATCHES "open(at)?\\(")
      math(EXPR opens "${opens} + 1")
    endif()
  endforeach()
  if(opens EQUAL 0 OR opens GREATER MOST)
    message(FATAL_ERROR "vdfhost ${args}: opened ${f} ${opens} times, wanted 1 to ${MOST} (${LOG})")
  endif()
  message(STATUS "${f}: opened ${opens} times")
endforeach()
