# vdfhost's dispatcher: help, a missing or mistyped command. Included from CMakeLists.txt.

vdfhost_case(help EXIT 0 ARGS --help
  STDOUT "info" "calc" "sweep" "plot" "check" "golden" "verify" "table" "compare")
vdfhost_case(bad-no-command EXIT 2 ARGS ${RvL4} STDERR "vdfhost: unknown command '[^\n]*RvL_4armig[^']*'; the commands are info, calc, sweep, plot, check, golden, verify, table, fit, compare, check-sums \\(vdfhost --help\\)\n$")
vdfhost_case(bad-nothing EXIT 2 STDERR "^vdfhost: no command given")
# A word near one command: within two edits (dropped, added, changed, swapped letters) or the
# beginning of only one.
foreach(typo swep:sweep plto:plot infor:info clac:calc golde:golden ver:verify chek:check)
  string(REPLACE ":" ";" t ${typo})
  list(GET t 0 typed)
  list(GET t 1 meant)
  vdfhost_case(did-you-mean-${typed} EXIT 2 ARGS ${typed} ${RvL4}
    STDERR "^vdfhost: unknown command '${typed}'; did you mean '${meant}'\\?\n$")
endforeach()
# "c" begins calc and check, "xyz" is near nothing: the list, no guess.
foreach(typed c xyz)
  vdfhost_case(no-guess-${typed} EXIT 2 ARGS ${typed}
    STDERR "unknown command '${typed}'; the commands are info, calc")
endforeach()
# A slip on a command's line, typed into sh here and into cmd under Wine for the Windows
# vdfhost: the message names it and the command's --help, and the fix it shows runs.
add_test(NAME vdfhost.command-slips
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/command_slips.py
                 $<TARGET_FILE:vdfhost> ${KV4} ${CMAKE_CROSSCOMPILING_EMULATOR})
