# How often calc, info and compare open each plug-in file, as a user runs them. Included from
# CMakeLists.txt.

# Each plug-in file is opened twice at the most: read once by the loader, once by the platform
# loader (Linux, where strace traces the calls).
if(NOT WIN32)
  find_program(STRACE strace REQUIRED)
  set(copy ${out}/opens/$<TARGET_FILE_NAME:RvL_3armig>)
  add_test(NAME vdfhost.opens-copy COMMAND ${CMAKE_COMMAND} -E copy ${RvL3} ${copy})
  set_tests_properties(vdfhost.opens-copy PROPERTIES FIXTURES_SETUP vdfhost_opens)
  # tag; the command's words; the files it is given
  foreach(case "calc;calc|${RvL3}|--volume|100;${RvL3}" "info;info|${RvL3};${RvL3}"
               "compare;compare|${RvL3}|${copy}|--calls|10000;${RvL3}|${copy}")
    list(GET case 0 tag)
    list(GET case 1 args)
    list(GET case 2 files)
    add_test(NAME vdfhost.opens-${tag}
             COMMAND ${CMAKE_COMMAND} -DSTRACE=${STRACE} -DPROGRAM=$<TARGET_FILE:vdfhost>
                     "-DARGS=${args}" "-DFILES=${files}" -DMOST=2 -DLOG=${out}/opens/${tag}.txt
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/count_opens.cmake)
    set_tests_properties(vdfhost.opens-${tag} PROPERTIES FIXTURES_REQUIRED vdfhost_opens)
  endforeach()
endif()
