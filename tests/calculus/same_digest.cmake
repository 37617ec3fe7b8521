# The calculus gives the same bits on this target as on Linux x86-64: the digests of
# `calculus_test --digest` (the derivatives, integrals and explanations on its grid) of this
# build and of the native build must be the same text. A missing native build fails.
#
#   cmake -DPROGRAM=... -DEMULATOR=... -DNATIVE=<linux-x64 calculus_test> -P same_digest.cmake
if(NOT EXISTS "${NATIVE}")
  message(FATAL_ERROR "${NATIVE} is missing: build the linux-x64 preset first")
endif()
execute_process(COMMAND ${NATIVE} --digest OUTPUT_VARIABLE native RESULT_VARIABLE native_rc)
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --digest OUTPUT_VARIABLE here RESULT_VARIABLE here_rc)
string(REPLACE "\r" "" here "${here}")
if(NOT native_rc EQUAL 0 OR NOT here_rc EQUAL 0 OR native STREQUAL "")
  message(FATAL_ERROR "calculus_test --digest failed: native ${native_rc}, here ${here_rc}")
endif()
if(NOT here STREQUAL native)
  message(FATAL_ERROR "the calculus's bits differ from Linux x86-64's:\nhere:\n${here}native:\n${native}")
endif()
