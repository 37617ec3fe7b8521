# Runs vdfhost once, as a user would, and checks what it did.
#
#   -DPROGRAM=vdfhost  -DEMULATOR=runner (empty natively)  -DARGS=arg;arg;...
#   -DEXIT=status expected
#   -DSTDOUT=regex;regex...   each must match standard output (line ends without \r)
#   -DSTDOUT_NOT=regex;...    none may match
#   -DSTDERR=regex;...        each must match standard error
#   -DOUTPUT=file -DOUTPUT_MATCHES=regex;...   a file the run writes, removed before it
#   -DPOST=command;arg;...    run afterwards (e.g. a checker of the written file), must exit 0
#
# A run that fails with status 2 must say why in exactly one line on standard error, starting
# "vdfhost: ", and write nothing to standard output.
if(OUTPUT)
  file(REMOVE ${OUTPUT})
endif()
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r" "" out "${out}")
string(REPLACE "\r" "" err "${err}")
set(failures "")
if(NOT "${status}" STREQUAL "${EXIT}")
  string(APPEND failures "exit status ${status}, wanted ${EXIT}\n")
endif()
foreach(re IN LISTS STDOUT)
  if(NOT out MATCHES "${re}")
    string(APPEND failures "standard output does not match: ${re}\n")
  endif()
endforeach()
foreach(re IN LISTS STDOUT_NOT)
  if(out MATCHES "${re}")
    string(APPEND failures "standard output matches what it must not: ${re}\n")
  endif()
endforeach()
foreach(re IN LISTS STDERR)
  if(NOT err MATCHES "${re}")
    string(APPEND failures "standard error does not match: ${re}\n")
  endif()
endforeach()
if("${EXIT}" STREQUAL "2")
  if(NOT err MATCHES "^vdfhost: [^\n]+\n$")
    string(APPEND failures "the error is not one line starting 'vdfhost: '\n")
  endif()
  if(NOT out STREQUAL "")
    string(APPEND failures "standard output is not empty\n")
  endif()
endif()
if(OUTPUT)
  if(NOT EXISTS ${OUTPUT})
    string(APPEND failures "${OUTPUT} was not written\n")
  else()
    file(READ ${OUTPUT} written)
    foreach(re IN LISTS OUTPUT_MATCHES)
      if(NOT written MATCHES "${re}")
        string(APPEND failures "${OUTPUT} does not match: ${re}\n")
      endif()
    endforeach()
  endif()
endif()
if(POST AND failures STREQUAL "")
  execute_process(COMMAND ${POST} RESULT_VARIABLE post_status OUTPUT_VARIABLE post_out
                  ERROR_VARIABLE post_out)
  if(NOT post_status EQUAL 0)
    string(APPEND failures "${POST}: ${post_out}\n")
  endif()
endif()
if(NOT failures STREQUAL "")
  string(REPLACE ";" " " shown "${ARGS}")
  message(FATAL_ERROR "vdfhost ${shown}\n${failures}--- standard output:\n${out}--- standard error:\n${err}")
endif()
