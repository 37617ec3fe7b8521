# Runs the conformance program on a drifted build and passes only when its tables reject it:
# exit status 1 with a Cases or SharedTable test failed on a bit mismatch (not a load error).
#   -DPROGRAM=conformance -DEMULATOR=runner (empty natively) -DARGS=arg;arg;...
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT out MATCHES "\\[  FAILED  \\] (Cases|SharedTable)\\." OR NOT out MATCHES "[Ww]anted|expected")
  message(FATAL_ERROR "the conformance tables did not reject the drifted build (exit ${status}):\n${out}\n${err}")
endif()
string(REGEX MATCHALL "\\[  FAILED  \\] [A-Za-z]+\\.[A-Za-z]+" failed "${out}")
list(REMOVE_DUPLICATES failed)
message(STATUS "rejected: ${failed}")
