# vdfhost plot, as a user runs it. Included from CMakeLists.txt.

# --- plot: well-formed SVG, out-of-range stretches as marked gaps -----------------------------
# The SVG is read back with Python (found by tests/CMakeLists.txt).
set(check_svg ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/check_svg.py)
# The diameter-20 curve's gap starts where its impedance first exceeds 1e11: calc answers
# 99999999013.21425 at 5008.695620554173 and 100000000771.8528 at the next double.
vdfhost_case(plot-gap EXIT 0
  ARGS plot ${KV4} ${RvL3} --volume 0:8000 --integer 20,30 --integer-label diameter --y-max 300 -o ${out}/gap.svg
  OUTPUT ${out}/gap.svg
  POST ${check_svg} ${out}/gap.svg --gaps 2 --gap-from 5008.695620554174 --curves-at-least 3
       --label "KV_4armig, diameter 20" --label "KV_4armig, diameter 30" --label "RvL_3armig"
       --absent "^RvL_3armig, " --label "impedance (KV_4armig: s; RvL_3armig: no unit)")
# Near its capacity the 4-arm roundabout climbs past OutOfRangeImpedance to about 5.7e18 before
# it answers 1e11 itself (from 5008.695652173914): every result of 1e11 or above is a gap, and the
# impedance axis stays below 1e11, as the page hatches the same stretch.
vdfhost_case(plot-above-out-of-range EXIT 0 ARGS plot ${KV4} --volume 4900:5100 --integer 20 -o ${out}/above.svg
  OUTPUT ${out}/above.svg
  POST ${check_svg} ${out}/above.svg --gaps 1 --curves-at-least 1 --values-below 1e11
       --label "out of range (>= 1e11), not drawn")
vdfhost_case(plot-all-out-of-range EXIT 0 ARGS plot ${Akc} --volume 0:3000 --divisor -1 -o ${out}/none.svg
  OUTPUT ${out}/none.svg
  POST ${check_svg} ${out}/none.svg --gaps 1 --gap-from 0 --curves-at-least 0 --label "impedance [s]")
vdfhost_case(plot-log EXIT 0 ARGS plot ${RvL3} --volume -100:2000 --log --points 300 -o ${out}/log.svg
  OUTPUT ${out}/log.svg
  POST ${check_svg} ${out}/log.svg --gaps 0 --label "impedance, log scale" --label "10" --label "100")
# Each plug-in with its own default integerValue: the legend names them, the subtitle does not.
vdfhost_case(plot-default-by-plugin EXIT 0 ARGS plot ${KV4} ${Akc} --volume 0:1000 -o ${out}/defaults.svg
  OUTPUT ${out}/defaults.svg OUTPUT_MATCHES ">volumeDivisor 1, capacity 1000, baseTime 10,"
  POST ${check_svg} ${out}/defaults.svg --gaps 0 --curves-at-least 2
       --label "KV_4armig, integerValue 20" --label "Akcelik_ZWert3, integerValue 1000" --label "impedance [s]")

vdfhost_case(bad-range-empty EXIT 2 ARGS plot ${RvL4} --volume 10:0 -o ${out}/x.svg STDERR "FROM must not be above TO")
vdfhost_case(bad-plot-one-value EXIT 2 ARGS plot ${RvL4} --volume 10 -o ${out}/x.svg STDERR "--volume: '10' is one value. plot needs a range FROM:TO")
vdfhost_case(bad-points EXIT 2 ARGS plot ${RvL4} --volume 0:1 --points 0 -o ${out}/x.svg STDERR "--points: 0 is not between")

# The subtitle names only the fixed inputs the plotted plug-ins read.
vdfhost_case(plot-subtitle-reads EXIT 0 ARGS plot ${RvL3} --volume 0:1000 -o ${out}/rvl3.svg
  OUTPUT ${out}/rvl3.svg OUTPUT_MATCHES ">volumeDivisor 1<")
vdfhost_case(plot-subtitle-roundabout EXIT 0 ARGS plot ${KV4} --volume 0:1000 --integer-label diameter -o ${out}/kv4.svg
  OUTPUT ${out}/kv4.svg OUTPUT_MATCHES ">diameter 20, volumeDivisor 1, baseTime 10, periodLength 0.25, delayParameter 0.5<")
vdfhost_case(bad-plot-step-and-points EXIT 2 ARGS plot ${RvL4} --volume 0:1000:10 --points 50 -o ${out}/x.svg
  STDERR "'0:1000:10' has a STEP, and --points is given too: keep one")

# The legend names a curve by the arguments its plug-in reads, each value whole, and the picture
# is wide enough for the longest label: the RvL curve reads no integerValue.
vdfhost_case(plot-legend-by-read-arguments EXIT 0 ARGS plot ${Akc} ${RvL3} --volume 0:1000 -o ${out}/legend.svg
  OUTPUT ${out}/legend.svg
  POST ${check_svg} ${out}/legend.svg --curves-at-least 2
       --label "Akcelik_ZWert3, integerValue 1000" --label "RvL_3armig" --absent "^RvL_3armig, ")
# Tick labels tell neighbouring ticks apart on the narrowest axis a chart allows: 1, 2 or 5 times
# a power of ten gives a step of 2e-8 for about eight ticks over 1.4e-7.
vdfhost_case(plot-narrow-axis-ticks EXIT 0 ARGS plot ${RvL3} --volume 599.99999993:600.00000007 -o ${out}/narrow.svg
  OUTPUT ${out}/narrow.svg
  POST ${check_svg} ${out}/narrow.svg
       --volume-ticks 599.99999994,599.99999996,599.99999998,600,600.00000002,600.00000004,600.00000006)
