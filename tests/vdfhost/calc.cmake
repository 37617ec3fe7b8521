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
vdfhost_case(calc-roundabout EXIT 0 ARGS calc ${KV4}
  STDOUT "KV_4armig: Calc\\(volume 1000, volumeDivisor 1, integerValue 20, capacity 1000, baseTime 10, periodLength 0.25, delayParameter 0.5\\)"
         "result  10.80435959")
vdfhost_case(calc-diameter-outside EXIT 0 ARGS calc ${KV3} --integer 41
  STDOUT "result  1e\\+11\n.*OutOfRangeImpedance")
vdfhost_case(calc-akcelik EXIT 0 ARGS calc ${Akc} --capacity 1500 --volume 1200 --integer 1800
  STDOUT "result  13.8364617(8[5-9]|9[0-4])")
# Without --integer the Akcelik function gets its own default Q = 1000: x = 1, so the delay is
# 10 + 225 sqrt(8 * 0.5 / (1000 * 0.25)) = 10 + 225 sqrt(0.016) = 38.4604989415...
vdfhost_case(calc-akcelik-default EXIT 0 ARGS calc ${Akc}
  STDOUT "integerValue 1000," "result  38.460498941")
vdfhost_case(calc-nan EXIT 0 ARGS calc ${Akc} --capacity nan STDOUT "result  nan\nhex     nan")

vdfhost_case(bad-number EXIT 2 ARGS calc ${RvL4} --volume 12x STDERR "--volume: '12x' is not a number")
vdfhost_case(bad-integer EXIT 2 ARGS calc ${RvL4} --integer 2.5 STDERR "--integer: '2.5' is not a 32-bit integer")
vdfhost_case(bad-integer-overflow EXIT 2 ARGS calc ${RvL4} --integer 2147483648 STDERR "not a 32-bit integer")
vdfhost_case(bad-huge-number EXIT 2 ARGS calc ${RvL4} --capacity 1e400 STDERR "--capacity: '1e400' is not a number")
vdfhost_case(bad-option EXIT 2 ARGS calc ${RvL4} --frobnicate 1 STDERR "frobnicate")
vdfhost_case(bad-plugin-in-calc EXIT 2 ARGS calc ${data}/not-a-library.txt STDERR "is not a library")
