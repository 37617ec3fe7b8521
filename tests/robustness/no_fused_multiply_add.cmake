# cmake -DOBJDUMP=<objdump> -DFILES=<file;...> -P no_fused_multiply_add.cmake
# Fails when the disassembly of any file holds an FMA3 or FMA4 instruction (vfmadd..., vfmsub...,
# vfnmadd..., vfnmsub..., vfmaddsub..., vfmsubadd...), listing the first ones found.
foreach(f IN LISTS FILES)
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${f}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${f}")
  endif()
  string(REGEX MATCHALL "[^\n]*[ \t]vfn?m(add|sub)[a-z0-9]*[ \t][^\n]*" found "${listing}")
  list(LENGTH found n)
  if(n GREATER 0)
    list(SUBLIST found 0 5 first)
    list(JOIN first "\n" first)
    message(SEND_ERROR "${f}: ${n} fused multiply-add instructions, first:\n${first}")
  else()
    string(REGEX MATCHALL "\n[ \t]*[0-9a-f]+:" lines "${listing}")
    list(LENGTH lines count)
    message(STATUS "${f}: ${count} instructions, none fused")
  endif()
endforeach()
