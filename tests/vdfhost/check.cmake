# vdfhost check, as a user runs it. Included from CMakeLists.txt.

# --- check -----------------------------------------------------------------------------------
vdfhost_case(check-step EXIT 1 ARGS check ${RvL3} --volume 0:1000
  STDOUT "jump up between 600 and 600.0000000000001: 10.048537[0-9]* -> 10.143353" "check: 1 finding\n")
# The grid from the range's STEP or --points.
vdfhost_case(check-grid-step EXIT 1 ARGS check ${RvL3} --volume 0:1000:0.5
  STDOUT "^RvL_3armig \\(RvL_3armig\\), volume 0 to 1000 in 2000 steps of 0.5," "jump up between 600 and 600.0000000000001")
vdfhost_case(check-grid-points EXIT 0 ARGS check ${Akc} --volume 0:3000 --points 1001
  STDOUT "volume 0 to 3000 in 1000 steps of 3," "check: nothing found")
vdfhost_case(bad-check-one-value EXIT 2 ARGS check ${RvL3} --volume 600 STDERR "'600' is one value. check needs a range FROM:TO")
vdfhost_case(bad-check-two-grids EXIT 2 ARGS check ${RvL3} --volume 0:1000:1 --steps 500 STDERR "--steps and a STEP in --volume both set the grid: keep one")
vdfhost_case(check-slope-change EXIT 0 ARGS check ${RvL4} --volume 0:1000
  STDOUT "slope change near 610.54006215711: slope 0.02033[0-9]* -> 0.02537" "check: nothing found")
# 13 to 22 share one curve, which ends where the entry capacity reaches zero: the smallest
# volume with 1 - (0.2875 v) 2.5 / 3600 <= 0 is 5008.695652173914. Just before it the impedance
# climbs past 1e11, a stretch narrower than the grid's step, found at the edge of the next one.
vdfhost_case(check-roundabout EXIT 1 ARGS check ${KV4} --volume 0:8000 --integer 12:41 --steps 4000
  STDOUT "integerValue 12:\n  out of range \\(OutOfRangeImpedance\\) over the whole scan\n"
         "integerValue 13 to 22 \\(10 values, the same curve\\):\n  above OutOfRangeImpedance from 5008.6956[0-9]* to 5008.695652173913;[^\n]*\n  out of range \\(OutOfRangeImpedance\\) from 5008.695652173914 to the end of the scan"
         "integerValue 41:\n  out of range \\(OutOfRangeImpedance\\) over the whole scan\n"
         "\n  22 -> 23: the curve changes")
vdfhost_case(check-clean EXIT 0 ARGS check ${Akc} --volume 0:3000 --integer 500,1000
  STDOUT "check: nothing found")
# J = -0.5 (Q 1000, T 0.25, capacity 1000): the radicand (x - 1)^2 - 0.016 x is negative for
# x = 1.008 -+ sqrt(0.016064), volumes 881.2561638579... to 1134.7438361420...; before that the
# delay falls below baseTime.
vdfhost_case(check-nan-and-fall EXIT 1 ARGS check ${Akc} --volume 0:3000 --integer 1000 --delay-param -0.5
  STDOUT "\n  NaN from 881.25616385796[0-9]* to 1134.7438361420[0-9]*;" "\n  falls from about 0 to about 881.2"
         "check: 2 findings")
vdfhost_case(check-divisor-zero EXIT 1 ARGS check ${Akc} --volume 0:3000 --divisor 0
  STDOUT "out of range \\(OutOfRangeImpedance\\) over the whole scan")

vdfhost_case(bad-range-number EXIT 2 ARGS check ${RvL4} --volume 0:1o0 STDERR "'1o0' is not a number \\(in '0:1o0'\\)")
vdfhost_case(bad-range-infinite EXIT 2 ARGS check ${RvL4} --volume 0:inf STDERR "must be finite")
vdfhost_case(bad-too-many-steps EXIT 2 ARGS check ${RvL4} --volume 0:1 --steps 100000000 STDERR "--steps: 100000000 is not between")
