# cmake -DNODE=node -DPROGRAM=prog.js -DARGS=a;b -DEXIT=n -DSTDOUT=regex -P run_node.cmake
# Runs a WebAssembly program under Node and checks its exit status and standard output.
execute_process(COMMAND ${NODE} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc STREQUAL "${EXIT}")
  message(FATAL_ERROR "${PROGRAM}: exit status ${rc}, wanted ${EXIT}")
endif()
if(NOT out MATCHES "${STDOUT}")
  message(FATAL_ERROR "${PROGRAM}: output does not match: ${STDOUT}")
endif()
