# cmake -DRUN=<run_fuzzer.sh> -DFUZZER=<canary> -DCORPUS=<folder> -DKIND=<crash|leak|timeout>
#       -P expect_finding.cmake
# The bounded run on a corpus holding one planted fault must fail and name a finding of KIND.
execute_process(COMMAND ${RUN} ${FUZZER} ${CORPUS} 5 2 RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the bounded run passed a corpus with a planted ${KIND}:\n${out}")
endif()
if(NOT out MATCHES "finding: ${KIND}-")
  message(FATAL_ERROR "the bounded run failed without naming a ${KIND} finding:\n${out}")
endif()
message(STATUS "planted ${KIND} caught")
