# Runs vdfhost compare or verify and passes when it reports at least AT_LEAST differing results.
#   -DPROGRAM=vdfhost -DEMULATOR=runner -DARGS=arg;... -DAT_LEAST=n
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1 OR NOT out MATCHES "(calls|rows), ([0-9]+) differ")
  message(FATAL_ERROR "exit ${status}, wanted 1 with a count of differences:\n${out}${err}")
endif()
set(count ${CMAKE_MATCH_2})
if(count LESS AT_LEAST)
  message(FATAL_ERROR "${count} results differ, fewer than the ${AT_LEAST} the miss probability needs:\n${out}")
endif()
message(STATUS "${count} results differ (at least ${AT_LEAST} needed)")
