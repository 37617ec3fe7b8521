# vdfhost calc, as a user runs it. Included from CMakeLists.txt.

# The defaults and what integerValue means, from the list of the plug-ins.
vdfhost_case(calc-help EXIT 0 ARGS calc --help
  STDOUT "--volume[^\n]*1000" "--divisor[^\n]*1" "--capacity[^\n]*1000"
         "--base-time[^\n]*10" "--period[^\n]*0.25" "--delay-param[^\n]*0.5"
         "--integer[^\n]*by plug-in[^\n]*\n?[^\n]*diameter \\[m\\] \\(KV_4armig, KV_3armig\\), Q \\[veh/h\\] \\(Akcelik_ZWert3\\)[^\n]*\n?[^\n]*default 20 \\(KV_4armig, KV_3armig\\), 1000 \\(Akcelik_ZWert3\\), otherwise 20")

# --- calc: exact results of the RvL 4-arm curve (no exp), others to ten digits ----------------
vdfhost_case(calc-exact EXIT 0 ARGS calc ${RvL4} --volume 700
  STDOUT "\nresult  14.278000000000006\nhex     0x1.c8e5604189378p\\+3\n"
  STDOUT_NOT "OutOfRangeImpedance")
# s itself takes the middle piece, the next double the upper one (hex input).
vdfhost_case(calc-switch-point EXIT 0 ARGS calc ${RvL4} --volume 0x1.314520c1bb499p+9
  STDOUT "result  11.143473470138911\nhex     0x1.649755acc2e36p\\+3")
vdfhost_case(calc-above-switch-point EXIT 0 ARGS calc ${RvL4} --volume 0x1.314520c1bb49ap+9
  STDOUT "result  11.143473470138908\nhex     0x1.649755acc2e34p\\+3")
vdfhost_case(calc-negative-zero EXIT 0 ARGS calc ${RvL4} --volume -0
  STDOUT "volume -0," "result  8.189\nhex     0x1.060c49ba5e354p\\+3")
vdfhost_case(calc-out-of-range EXIT 0 ARGS calc ${RvL4} --divisor 0
  STDOUT "result  1e\\+11\nhex     0x1.74876e8p\\+36\nOutOfRangeImpedance")
# Only the arguments the plug-in reads are shown: the roundabouts never read capacity. The
# results below are tests/conformance/data/reference.py's, in Python's doubles.
vdfhost_case(calc-roundabout EXIT 0 ARGS calc ${KV4}
  STDOUT "^KV_4armig: Calc\\(volume 1000, volumeDivisor 1, integerValue 20, baseTime 10, periodLength 0.25, delayParameter 0.5\\)\n"
         "\nresult  10.804359590076912\nhex     0x1.59bd5052b3567p\\+3\nd/dvolume  "
         "\nd/ddelayParameter [^\n]+\n$"
  STDOUT_NOT "capacity")
vdfhost_case(calc-rvl-reads-two EXIT 0 ARGS calc ${RvL3} --volume 600
  STDOUT "^RvL_3armig: Calc\\(volume 600, volumeDivisor 1\\)\nresult  10.048537467950391\n")
vdfhost_case(calc-diameter-outside EXIT 0 ARGS calc ${KV3} --integer 41
  STDOUT "result  1e\\+11\n.*OutOfRangeImpedance")
vdfhost_case(calc-akcelik EXIT 0 ARGS calc ${Akc} --capacity 1500 --volume 1200 --integer 1800
  STDOUT "\nresult  13.836461788299118\nhex     0x1.bac44b832326p\\+3\nd/dvolume  ")
# Without --integer the Akcelik function gets its own default Q = 1000: x = 1, so the delay is
# 10 + 225 sqrt(8 * 0.5 / (1000 * 0.25)) = 10 + 225 sqrt(0.016) = 38.4604989415...
vdfhost_case(calc-akcelik-default EXIT 0 ARGS calc ${Akc}
  STDOUT "integerValue 1000," "\nresult  38.46049894151541\nhex     0x1.33af1a11ad35ep\\+5\n")
# Its derivatives after the result, in the shown order, each as the result is. At x = 1 the
# delay term 900 T S, S = sqrt(8 J / (Q T)) = sqrt(0.016), has d/dJ = 900 T S / (2 J), d/dT =
# 450 S, d/dx = 900 T (1 + S / 2) with x = volume / (divisor capacity): d/dvolume = 0.225 (1 +
# S / 2) = 0.2392302494707577..., d/dcapacity its negative, d/ddivisor 1000 times that.
vdfhost_case(calc-derivatives EXIT 0 ARGS calc ${Akc}
  STDOUT "\nhex     0x1.33af1a11ad35ep\\+5\nd/dvolume         0.239230249470757[0-9]*  0x1.e9f18c8d86cf[0-9a-f]p-3\n"
         "d/dvolumeDivisor  -239.23024947075[0-9]*  -0x1.de75e34235a6[0-9a-f]p\\+7\n"
         "d/dcapacity       -0.239230249470757[0-9]*  -0x1.e9f18c8d86cf[0-9a-f]p-3\n"
         "d/dbaseTime       1  0x1p\\+0\n"
         "d/dperiodLength   56.9209978830308[0-9]*  0x1.c75e34235a6b[0-9a-f]p\\+5\n"
         "d/ddelayParameter 28.4604989415154[0-9]*  0x1.c75e34235a6b[0-9a-f]p\\+4\n$")
# At a switch point the slopes are the piece's own, and said to be; out of range they are nan.
vdfhost_case(calc-derivatives-switch-point EXIT 0 ARGS calc ${RvL4} --volume 0x1.314520c1bb499p+9
  STDOUT "\nd/dvolume         [0-9.]+  0x[^\n]+\nd/dvolumeDivisor  -[0-9.]+  -0x[^\n]+\n$"
  STDERR "^vdfhost: note: volume 610.5400621571054 is where the curve changes: the derivatives are one-sided, those of the piece the result belongs to\n$")
vdfhost_case(calc-derivatives-out-of-range EXIT 0 ARGS calc ${KV3} --volume 1000 --integer 41
  STDOUT "OutOfRangeImpedance[^\n]*\nd/dvolume         nan  nan\n.*d/ddelayParameter nan  nan\n$")
vdfhost_case(calc-nan EXIT 0 ARGS calc ${Akc} --capacity nan STDOUT "result  nan\nhex     nan")

# calc speaks up on standard error: an option that changes nothing, a default whose meaning
# depends on the plug-in, and every result that is a sign of bad input (values as documented:
# Akcelik Q 0 infinite, Q -1000 at x 0.5 8.185364886, the 3-arm roundabout at D 41 out of range;
# the 4-arm roundabout at 5008.69565 about 1.45e12 from tests/conformance/data/reference.py).
vdfhost_case(calc-note-unread-option EXIT 0 ARGS calc ${KV4} --volume 1000 --integer 20 --capacity 5
  STDERR "^vdfhost: note: KV_4armig does not read capacity: --capacity changes nothing\n$")
vdfhost_case(calc-note-default-meaning EXIT 0 ARGS calc ${Akc} --volume 1000 --capacity 1000
  STDERR "^vdfhost: note: --Q not given: Akcelik_ZWert3 reads integerValue as Q \\[veh/h\\] and takes its default 1000\n$")
# A junction's own attributes left out take the plug-in's defaults at a prompt, each said; a
# model-wide parameter with one default for all plug-ins is taken silently.
vdfhost_case(calc-note-junction-defaults EXIT 0 ARGS calc ${KV4}
  STDOUT "result  10.80435959"
  STDERR "^vdfhost: note: --volume not given: KV_4armig reads volume and takes its default 1000 \\[veh/h\\]\n"
         "vdfhost: note: --diameter not given: KV_4armig reads integerValue as diameter \\[m\\] and takes its default 20\n$")
foreach(c "infinite|${Akc}|--volume,500,--capacity,1000,--integer,0|result  inf"
          "nan|${Akc}|--volume,1000,--capacity,nan,--integer,1000|result  nan"
          "below_base_time|${Akc}|--volume,500,--capacity,1000,--integer,-1000|result  8.18536488"
          "out_of_range|${KV3}|--volume,1000,--integer,41|result  1e\\+11"
          "above_out_of_range|${KV4}|--volume,5008.69565,--integer,20|result  14545075503")
  vdfhost_fields("${c}" label plugin options result)
  string(REPLACE "," ";" options "${options}")
  vdfhost_case(calc-note-${label} EXIT 0 ARGS calc ${plugin} ${options}
    STDOUT "${result}" STDERR "^vdfhost: note: the result is ${label}: [^\n]+\n$")
endforeach()
vdfhost_case(calc-note-ok EXIT 0 ARGS calc ${Akc} --volume 1000 --capacity 1000 --integer 1000 STDERR "^$")
# A path read from a CRLF file ends in a carriage return: messages show it (through a shell, so
# that the carriage return reaches vdfhost as typed).
if(NOT WIN32)
  add_test(NAME vdfhost.calc-path-quoted
           COMMAND sh -c "\"$0\" calc \"$(printf 'no-such.so\\r')\"; echo \"exit $?\"" $<TARGET_FILE:vdfhost>)
  set_tests_properties(vdfhost.calc-path-quoted PROPERTIES
    PASS_REGULAR_EXPRESSION "^vdfhost: cannot read 'no-such.so\\\\r': [^\n]+\nexit 2\n$")
endif()

vdfhost_case(bad-number EXIT 2 ARGS calc ${RvL4} --volume 12x STDERR "--volume: '12x' is not a number")
vdfhost_case(bad-integer EXIT 2 ARGS calc ${RvL4} --integer 2.5 STDERR "^vdfhost: --integer: '2.5' is not a whole number\n$")
vdfhost_case(bad-integer-overflow EXIT 2 ARGS calc ${RvL4} --integer 2147483648
  STDERR "^vdfhost: --integer: '2147483648' is outside the 32-bit integers, -2147483648 to 2147483647\n$")
vdfhost_case(bad-huge-number EXIT 2 ARGS calc ${RvL4} --capacity 1e400 STDERR "--capacity: '1e400' is beyond the largest double")
# Options read numbers as a table's cells typed alone are read: a decimal comma or a thousands
# mark where only one reading fits, blanks around a number dropped, a number that reads two ways
# refused with both readings and how to write each. In a range only ':' separates, so a comma is
# a part's own mark. (name|command and options|exit|regex of standard output or error)
foreach(c "comma|calc,${KV4},--volume,1250@5|0|^KV_4armig: Calc\\(volume 1250.5, "
          "grouped|calc,${KV4},--volume,1.250@5|0|^KV_4armig: Calc\\(volume 1250.5, "
          "space-grouped|calc,${KV4},--volume,1 250|0|^KV_4armig: Calc\\(volume 1250, "
          "leading-zero|calc,${KV4},--T,0@25|0|periodLength 0.25, "
          "padded|calc,${KV4},--volume, 850 |0|^KV_4armig: Calc\\(volume 850, "
          "two-way-point|calc,${KV4},--volume,1.250|2|^vdfhost: --volume: '1.250' reads two ways, 1250 with thousands '.' or 1.25 with a decimal point: write 1250 or 1.25\n$"
          "two-way-comma|calc,${KV4},--volume,1@250|2|^vdfhost: --volume: '1,250' reads two ways, 1250 with thousands ',' or 1.25 with a decimal comma: write 1250 or 1.25\n$"
          "two-way-integer|calc,${KV4},--diameter,1.000|2|^vdfhost: --integer: '1.000' reads two ways, 1000 with thousands '.' or 1 with a decimal point"
          "range-comma|sweep,${KV4},--volume,1250@5:1300@5:25|0|\n1250.5,1,20,[^\n]*\n1275.5,1,20,[^\n]*\n1300.5,1,20,[^\n]*\n$"
          "range-two-way|sweep,${KV4},--volume,0:1@250:1|2|^vdfhost: --volume: '1,250' reads two ways, [^\n]*: write 1250 or 1.25 \\(in '0:1,250:1'\\)\n$"
          "list-comma|sweep,${KV4},--volume,1000,--integer,20@30|0|\n1000,1,20,[^\n]*\n1000,1,30,[^\n]*\n$")
  vdfhost_fields("${c}" tag args status regex)
  string(REPLACE "," ";" args "${args}")
  string(REPLACE "@" "," args "${args}")
  if(status EQUAL 0)
    vdfhost_case(number-typed-${tag} EXIT 0 ARGS ${args} STDOUT "${regex}")
  else()
    vdfhost_case(number-typed-${tag} EXIT ${status} ARGS ${args} STDERR "${regex}")
  endif()
endforeach()

vdfhost_case(bad-option EXIT 2 ARGS calc ${RvL4} --frobnicate 1 STDERR "frobnicate")
vdfhost_case(bad-plugin-in-calc EXIT 2 ARGS calc ${data}/not-a-library.txt STDERR "is not a library")

# The plug-ins' own names are options too, as they are columns of a table: each feeds the input
# it names (the description shows where each value went).
foreach(c "${KV4}|--volume,1000,--diameter,28,--T,0.5,--J,0.8,--t0,0,--divisor,2|KV_4armig: Calc\\(volume 1000, volumeDivisor 2, integerValue 28, baseTime 0, periodLength 0.5, delayParameter 0.8\\)"
          "${Akc}|--volume,1200,--capacity,1500,--Q,1800|Akcelik_ZWert3: Calc\\(volume 1200, volumeDivisor 1, integerValue 1800, capacity 1500, baseTime 10, periodLength 0.25, delayParameter 0.5\\)\nresult  13.836461"
          "${KV3}|--volume,1000,--integerValue,30,--periodLength,1|KV_3armig: Calc\\(volume 1000, volumeDivisor 1, integerValue 30, baseTime 10, periodLength 1, delayParameter 0.5\\)")
  vdfhost_fields("${c}" plugin options description)
  string(REPLACE "," ";" options "${options}")
  list(GET options 3 tag)
  vdfhost_case(calc-alias-${tag} EXIT 0 ARGS calc ${plugin} ${options} STDOUT "^${description}")
endforeach()
# What each plug-in makes of the divisor, from the list's meanings.
vdfhost_case(calc-help-divisor EXIT 0 ARGS calc --help
  STDOUT "--divisor,--volumeDivisor[^\n]*\n?[^\n]*KV_4armig, KV_3armig: divides the saturation \\(not the conflicting flow\\)"
         "RvL_3armig, RvL_4armig: divides the volume"
         "--integer,--diameter,--Q,--integerValue")

# A plug-in named by its identifier or name is the file of this build beside vdfhost's own
# plug-ins, two folders up as the release and dist/ lay them out; the file taken is said, and
# with none there the folders looked in.
set(kv4_name $<TARGET_FILE_NAME:Kreisverkehr_4armig>)
set(shipped ${out}/by-name/shipped)
vdfhost_case(calc-by-identifier EXIT 0 PROGRAM ${shipped}/vdfhost/target/$<TARGET_FILE_NAME:vdfhost>
  COPY $<TARGET_FILE:vdfhost> ${shipped}/vdfhost/target/$<TARGET_FILE_NAME:vdfhost> ${KV4} ${shipped}/${kv4_name}
  ARGS calc KV_4armig --volume 1000 --integer 20
  STDOUT "^KV_4armig: Calc\\(volume 1000,"
  STDERR "^vdfhost: note: taking '[^\n]*by-name[/\\\\]shipped[/\\\\]${kv4_name}' for KV_4armig\n$")
set(named ${out}/by-name/named) # a folder of its own: the cases run in parallel
vdfhost_case(calc-by-name EXIT 0 PROGRAM ${named}/vdfhost/name/$<TARGET_FILE_NAME:vdfhost>
  COPY $<TARGET_FILE:vdfhost> ${named}/vdfhost/name/$<TARGET_FILE_NAME:vdfhost> ${KV4} ${named}/${kv4_name}
  ARGS calc Kreisverkehr_4armig --volume 1000 --integer 20
  STDERR "^vdfhost: note: taking '[^\n]*${kv4_name}' for Kreisverkehr_4armig\n$")
set(alone ${out}/by-name/alone)
vdfhost_case(calc-by-identifier-missing EXIT 2 PROGRAM ${alone}/vdfhost/target/$<TARGET_FILE_NAME:vdfhost>
  COPY $<TARGET_FILE:vdfhost> ${alone}/vdfhost/target/$<TARGET_FILE_NAME:vdfhost>
  ARGS calc RvL_3armig --volume 1000
  STDERR "^vdfhost: 'RvL_3armig' is no file; as the plug-in RvL_3armig \\(RvL_3armig\\) it is $<TARGET_FILE_NAME:RvL_3armig>, which is in none of '[^\n]*alone[/\\\\]', '[^\n]*alone[/\\\\]vdfhost[/\\\\]', '[^\n]*target[/\\\\]': give its path\n$")
