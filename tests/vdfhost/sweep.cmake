# vdfhost sweep, as a user runs it. Included from CMakeLists.txt.

# --- sweep -----------------------------------------------------------------------------------
vdfhost_case(sweep-csv EXIT 0 ARGS sweep ${RvL4} --volume 0:700:350
  STDOUT "^volume,volumeDivisor,integerValue,capacity,baseTime,periodLength,delayParameter,result,result_hex,result_bits\n0,1,20,1000,10,0.25,0.5,8.189,0x1.060c49ba5e354p\\+3,0x402060c49ba5e354\n350,1,20,[^\n]*\n700,1,20,1000,10,0.25,0.5,14.278000000000006,0x1.c8e5604189378p\\+3,0x402c8e5604189378\n$")
vdfhost_case(sweep-integers-to-file EXIT 0 ARGS sweep ${KV4} --volume 0:1000:1000 --integer 12:13 -o ${out}/sweep.csv
  OUTPUT ${out}/sweep.csv
  OUTPUT_MATCHES "\n0,1,12,1000,10,0.25,0.5,1e\\+11,0x1.74876e8p\\+36,0x4237487[0-9a-f]+\n"
                 "\n0,1,13,1000,10,0.25,0.5,10,0x1.4p\\+3,0x4024000000000000\n1000,1,13,[^\n]*\n$")

# One range syntax: FROM + i STEP (no accumulated step), FROM:TO with --points, one value; one
# notation in the volume column (600000, not 6e+05 after 590000); several plug-ins.
vdfhost_case(sweep-no-accumulation EXIT 0 ARGS sweep ${RvL4} --volume 1500:1550:1.01
  STDOUT "\n1548.48,1,20,[^\n]*\n1549.49,1,20,[^\n]*\n$")
vdfhost_case(sweep-points EXIT 0 ARGS sweep ${RvL4} --volume 0:1 --points 4
  STDOUT "\n0,1,[^\n]*\n0.3333333333333333,1,[^\n]*\n0.6666666666666666,1,[^\n]*\n1,1,[^\n]*\n$")
vdfhost_case(sweep-one-value EXIT 0 ARGS sweep ${RvL4} --volume 700
  STDOUT "result_bits\n700,1,20,1000,10,0.25,0.5,14.278000000000006,0x1.c8e5604189378p\\+3,0x402c8e5604189378\n$")
vdfhost_case(sweep-fixed-notation EXIT 0 ARGS sweep ${RvL3} --volume 580000:600000:10000
  STDOUT "\n580000,1,[^\n]*\n590000,1,[^\n]*\n600000,1,20,[^\n]*,inf,inf,0x7ff0000000000000\n$" STDOUT_NOT "e\\+05")
vdfhost_case(sweep-plugins EXIT 0 ARGS sweep ${RvL3} ${RvL4} --volume 600
  STDOUT "^plugin,volume,volumeDivisor,[^\n]*\nRvL_3armig,600,1,20,1000,10,0.25,0.5,10.048537467950391,[^\n]*\nRvL_4armig,600,1,20,1000,10,0.25,0.5,10.932999999999998,[^\n]*\n$")

vdfhost_case(bad-range EXIT 2 ARGS sweep ${RvL4} --volume 0:10 STDERR "'0:10' needs a STEP \\(FROM:TO:STEP\\) or --points N")
vdfhost_case(bad-range-step-and-points EXIT 2 ARGS sweep ${RvL4} --volume 0:10:1 --points 5 STDERR "'0:10:1' has a STEP, and --points is given too: keep one")
vdfhost_case(bad-range-form EXIT 2 ARGS sweep ${RvL4} --volume 0:10:1:2 STDERR "'0:10:1:2' is not a value or a range FROM:TO\\[:STEP\\]")
vdfhost_case(bad-step-zero EXIT 2 ARGS sweep ${RvL4} --volume 0:10:0 STDERR "the step of '0:10:0' must be a positive number")
vdfhost_case(bad-step-negative EXIT 2 ARGS sweep ${RvL4} --volume 0:10:-1 STDERR "must be a positive number")
vdfhost_case(bad-too-many-rows EXIT 2 ARGS sweep ${RvL4} --volume 0:1e9:0.001 STDERR "more than 1000000 (values|rows)")
vdfhost_case(bad-integer-range EXIT 2 ARGS sweep ${RvL4} --volume 0:1:1 --integer -2147483648:2147483647 STDERR "has more than 1000 values")
vdfhost_case(bad-output EXIT 2 ARGS sweep ${RvL4} --volume 0:1:1 -o ${out}/no-such-dir/x.csv STDERR "cannot write [^\n]*no-such-dir")
vdfhost_case(bad-missing-option EXIT 2 ARGS sweep ${RvL4} STDERR "--volume is required")
# Without --integer each plug-in gets its own default: Q = 1000 for the Akcelik function
# (38.4604989415... at x = 1, as in calc-akcelik-default).
vdfhost_case(sweep-default-by-plugin EXIT 0 ARGS sweep ${Akc} --volume 0:1000:1000
  STDOUT "\n1000,1,1000,1000,10,0.25,0.5,38.460498941")

# --derivative and --integral: columns after the result's, each three ways as the result is, the
# integral from volume 0 with its status. RvL_4armig: 8.189 up to 320, then
# 3.5e-5 x^2 - 0.0224 x + 11.773 up to s = 610.5400621571054, then 0.000108 x^2 - 0.1065 x +
# 35.908; so at 350 the slope 0.0021 and the integral 8.189 * 320 + [the middle's] from 320 to
# 350 = 2866.465, at 700 the slope 0.0447 and 6410.05806433372 (the pieces' antiderivatives in
# exact fractions).
vdfhost_case(sweep-derivative-integral EXIT 0 ARGS sweep ${RvL4} --volume 0:700:350 --derivative volume --integral
  STDOUT "^volume,[^\n]*,result,result_hex,result_bits,d_volume,d_volume_hex,d_volume_bits,integral,integral_hex,integral_bits,integral_status\n"
         "\n0,1,20,1000,10,0.25,0.5,8.189,0x1.060c49ba5e354p\\+3,0x402060c49ba5e354,0,0x0p\\+0,0x0000000000000000,0,0x0p\\+0,0x0000000000000000,ok\n"
         "\n350,[^\n]*,0.0020999999999999[0-9]*,0x[0-9a-f.p+-]+,0x3f6[0-9a-f]+,2866.465(00000000[0-9]*)?,0x[0-9a-f.p+-]+,0x40a[0-9a-f]+,ok\n"
         "\n700,[^\n]*,0.04470000000000[0-9]*,0x[0-9a-f.p+-]+,0x3fa[0-9a-f]+,6410.0580643337[0-9]*,0x[0-9a-f.p+-]+,0x40b[0-9a-f]+,ok\n$")
# A plug-in's own name for an argument; several plug-ins, each its own derivative (the
# roundabout's d/dJ 1.60472684 from tests/conformance/data/reference.py differenced centrally,
# the Akcelik one as in calc-derivatives); an integral over an out-of-range stretch is
# out_of_range.
vdfhost_case(sweep-derivative-alias EXIT 0 ARGS sweep ${KV4} ${Akc} --volume 1000 --derivative J
  STDOUT "^plugin,[^\n]*,result_bits,d_delayParameter,d_delayParameter_hex,d_delayParameter_bits\n"
         "\nKV_4armig,1000,[^\n]*,1.6047268[0-9]*,0x[^\n]*\nAkcelik_ZWert3,1000,[^\n]*,28.4604989415154[0-9]*,0x")
vdfhost_case(sweep-integral-out-of-range EXIT 0 ARGS sweep ${KV3} --volume 1000 --integer 41 --integral
  STDOUT ",nan,nan,0x7ff8000000000000,out_of_range\n$")
vdfhost_case(bad-derivative-name EXIT 2 ARGS sweep ${RvL3} --volume 1 --derivative Q
  STDERR "^vdfhost: --derivative 'Q': not an argument with a derivative \\(capacity, baseTime, volume, periodLength, delayParameter, volumeDivisor, or a plug-in's own name for one\\)\n$")
vdfhost_case(bad-derivative-integer EXIT 2 ARGS sweep ${Akc} --volume 1 --derivative Q
  STDERR "^vdfhost: --derivative Q: integerValue takes whole numbers only and has no derivative\n$")
# A file that says it is RvL_4armig of the list and computes otherwise (broken_plugin.cpp,
# IMPOSTOR): the list's body is not its own, so neither are that body's derivatives, integrals
# or values on the way; refused before any output, calc shows the result alone.
set(Impostor $<TARGET_FILE:vdfhost_impostor>)
vdfhost_case(bad-derivative-impostor EXIT 2 ARGS sweep ${Impostor} --volume 700 --integral
  STDERR "^vdfhost: '[^']*impostor[^']*' \\(RvL_4armig\\) gives 700 at volume 700, the body of its list entry 14.278000000000006: the file computes otherwise, and the derivatives and integrals of the body would not be its own\n$")
vdfhost_case(bad-explain-impostor EXIT 2 ARGS table ${Impostor} ${data}/table/volumes.csv --explain
  STDERR "^vdfhost: '[^']*volumes.csv' line 2: RvL_4armig gives 600, the body of its list entry 10.932999999999998: the file computes otherwise, and the values on the way would not be its own\n$")
vdfhost_case(calc-derivatives-impostor EXIT 0 ARGS calc ${Impostor} --volume 700
  STDOUT "\nhex     0x1.5ep\\+9\n$"
  STDERR "^vdfhost: note: no derivatives: the host library's body gives 14.278000000000006, the plug-in file 700 \\(not the body of its list entry\\)\n$")
