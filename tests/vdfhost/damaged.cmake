# Damaged and hostile input: truncated plug-ins, a header offset that wraps in 32 bits, a FIFO,
# ranges a double cannot hold, numbers out of range and control characters. Each run gives one
# line and exit status 2, or the sound result, well within the runner's 60 s; leaves nothing
# behind and its input as it was. Included from CMakeLists.txt.
if(NOT Python3_Interpreter_FOUND)
  message(FATAL_ERROR "the damaged-input tests make their files with Python 3")
endif()
if(WIN32)
  set(ext dll)
else()
  set(ext so)
endif()

# Copies of this build's Akcelik plug-in cut to k/50 of its length (any cut from 2/50 to 39/50
# once crashed every command with SIGBUS) and by its last byte, and the other damaged files.
set(damaged ${out}/damaged)
set(cuts 2 10 25 39 49)
set(fixtures ${damaged}/cut-last-byte.${ext} ${damaged}/mz-offset-wrap.dll
             ${damaged}/nul-byte.golden)
foreach(k IN LISTS cuts)
  list(APPEND fixtures ${damaged}/cut-${k}.${ext})
endforeach()
if(WIN32)
  list(APPEND fixtures ${damaged}/bad-magic.dll)
endif()
add_custom_command(OUTPUT ${fixtures}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/damage.py ${Akc}
          ${data}/rvl_4armig-format1.golden.tar.gz ${damaged} ${cuts}
  DEPENDS Akcelik_ZWert3_UserVDF ${CMAKE_CURRENT_SOURCE_DIR}/damage.py
          ${data}/rvl_4armig-format1.golden.tar.gz)
add_custom_target(vdfhost_damaged_inputs ALL DEPENDS ${fixtures})

foreach(cut IN LISTS cuts ITEMS last-byte)
  vdfhost_case(damaged-cut-${cut} EXIT 2 ARGS info ${damaged}/cut-${cut}.${ext}
    STDERR "^vdfhost: '[^\n]*cut-${cut}.${ext}' is truncated or damaged: [^\n]+\n$"
    UNCHANGED ${damaged}/cut-${cut}.${ext})
endforeach()

# Every command refuses the truncated plug-in before it writes anything.
foreach(run "info" "calc;--volume;500" "sweep;--volume;0:10:1;-o;out.csv"
            "plot;--volume;0:10;-o;out.svg" "check;--volume;0:10" "golden;-o;out.golden")
  list(POP_FRONT run command)
  set(work ${out}/damaged-${command})
  list(TRANSFORM run REPLACE "^out" "${work}/out")
  vdfhost_case(damaged-${command} EXIT 2 ARGS ${command} ${work}/p.${ext} ${run}
    WORKDIR ${work} COPY ${damaged}/cut-25.${ext} ${work}/p.${ext}
    STDERR "'[^\n]*p.${ext}' is truncated or damaged" UNCHANGED ${work}/p.${ext} DIR_HOLDS p.${ext})
endforeach()
vdfhost_case(damaged-verify EXIT 2 ARGS verify ${damaged}/cut-25.${ext} ${data}/kv_3armig.golden
  STDERR "is truncated or damaged")

# A PE header offset of 0xfffffff0: no header there, on every build (the 64-bit Windows build
# once wrapped the offset in 32 bits and read far outside its buffer).
vdfhost_case(damaged-offset-wrap EXIT 2 ARGS info ${damaged}/mz-offset-wrap.dll
  STDERR "'[^\n]*mz-offset-wrap.dll' is not a library")

# What the Windows loader says of a file it refuses, with the place for the file name in its
# message ("Bad EXE format for %1.") filled.
if(WIN32)
  vdfhost_case(damaged-loader-message EXIT 2 ARGS info ${damaged}/bad-magic.dll
    STDERR "^vdfhost: cannot load '[^\n]*bad-magic.dll': [^%\n]+\n$")
endif()

# A FIFO as the plug-in, which no one ever writes: refused without opening it (Wine does not see
# it at all).
if(WIN32)
  set(fifo_says "cannot read '[^\n]*fifo.dll'")
else()
  set(fifo_says "'[^\n]*fifo.so' is not a regular file")
endif()
vdfhost_case(damaged-fifo EXIT 2 ARGS info ${out}/fifo.${ext} FIFO ${out}/fifo.${ext}
  STDERR "${fifo_says}")

# Ranges a chart or a check cannot use: a tick step below one unit in the last place, a log axis
# ending at infinity or zero, a width beyond the largest double.
set(svg -o out.svg)
foreach(case
    "narrow-volume|plot;--volume;1e16:1.0000000000000004e16;${svg}|--volume: 1e\\+16 to 1.0000000000000004e\\+16 holds 3 doubles. a chart needs at least 1000"
    "narrow-y|plot;--volume;0:10;--y-min;1e17;--y-max;1.0000000000000002e17;${svg}|--y-min 1e\\+17 to --y-max 1.0000000000000002e\\+17 holds 2 doubles"
    "log-infinite|plot;--volume;0:10;--log;--y-max;1.5e308;${svg}|--y-max: 1.5e\\+308 on a log scale: the axis would end at 1e309, beyond the largest double"
    "log-zero|plot;--volume;0:10;--log;--y-min;1e-323;${svg}|--y-min: 1e-323 on a log scale: the axis would end at a power of ten below 1e-323"
    "wide-plot|plot;--volume;-1.7e308:1.7e308;${svg}|--volume: '-1.7e308:1.7e308' is wider than the largest double"
    "wide-check|check;--volume;-1.7e308:1.7e308;--steps;100|--volume: '-1.7e308:1.7e308' is wider than the largest double")
  string(REPLACE "|" ";" c "${case}")
  list(GET c 0 name)
  list(GET c -1 says)
  list(SUBLIST c 1 -1 run)
  list(REMOVE_AT run 0 -1)
  list(GET c 1 command)
  set(work ${out}/damaged-${name})
  list(TRANSFORM run REPLACE "^out" "${work}/out")
  vdfhost_case(damaged-${name} EXIT 2 ARGS ${command} ${Akc} ${run}
    WORKDIR ${work} STDERR "^vdfhost: ${says}" DIR_HOLDS)
endforeach()

# Numbers: a second sign, a number nearer 0 than any double, control characters written out.
vdfhost_case(damaged-second-sign EXIT 2 ARGS calc ${KV4} --integer +-5
  STDERR "^vdfhost: --integer: '\\+-5' is not a number\n$")
vdfhost_case(damaged-underflow EXIT 2 ARGS calc ${KV4} --volume 1e-999
  STDERR "^vdfhost: --volume: '1e-999' underflows: it lies nearer 0 than the smallest double")
vdfhost_case(damaged-newline EXIT 2 ARGS calc ${KV4} --volume "1\n2"
  STDERR "^vdfhost: --volume: '1\\\\n2' is not a number\n$")
vdfhost_case(damaged-nul-byte EXIT 2 ARGS verify ${RvL4} ${damaged}/nul-byte.golden
  STDERR "'0x0\\\\x00p\\+0' is not a number\n$")

if(NOT WIN32)
  # check keeps the samples of a few curves, not of every curve: 300 curves of 200001 samples
  # would take 480 MB.
  vdfhost_case(damaged-many-curves EXIT 0 ARGS check ${RvL4} --volume 0:3000 --steps 200000
    --integer 1:300 MEMORY_LIMIT 262144 STDOUT "check: nothing found\n$")
  # Standard output on a full device, for the commands that write their file there.
  foreach(run "plot;--volume;0:10" "golden")
    list(POP_FRONT run command)
    vdfhost_case(damaged-full-stdout-${command} EXIT 2 ARGS ${command} ${RvL4} ${run} -o -
      STDOUT_FILE /dev/full STDERR "^vdfhost: cannot write standard output: No space left on device\n$")
  endforeach()
  # A write that fails half-way leaves no partial file.
  foreach(run "sweep;--volume;0:100000:1;-o;out.csv" "plot;--volume;0:10;--points;100000;-o;out.svg")
    list(POP_FRONT run command)
    set(work ${out}/damaged-too-large-${command})
    list(TRANSFORM run REPLACE "^out" "${work}/out")
    vdfhost_case(damaged-too-large-${command} EXIT 2 ARGS ${command} ${RvL4} ${run}
      WORKDIR ${work} FILE_SIZE_LIMIT 64 STDERR "File too large" DIR_HOLDS)
  endforeach()
endif()
