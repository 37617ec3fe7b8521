# vdfhost verify, as a user runs it. Included from CMakeLists.txt.

# --- verify -----------------------------------------------------------------------
# The table of the RvL 4-arm curve derived from its formula (data/make_fixtures.py).
vdfhost_case(verify-derived EXIT 0 ARGS verify ${RvL4} ${data}/rvl_4armig.golden
  STDOUT "23 rows, all identical")
vdfhost_case(verify-differs EXIT 1 ARGS verify ${RvL4} ${data}/rvl_4armig-differs.golden
  STDOUT "23 rows, 2 differ, NaN against a number among them"
         "line 10: 0x1.4p\\+8 0x1p\\+0 [^\n]*: wanted nan, got 0x1.060c49ba5e354p\\+3 \\(NaN against a number\\)"
         "line 20: 0x1.5ep\\+9 [^\n]*: wanted 0x1.c8e5604189379p\\+3, got 0x1.c8e5604189378p\\+3 \\(1 ulp\\)")
vdfhost_case(verify-other-plugin EXIT 2 ARGS verify ${RvL4} ${data}/kv_3armig.golden
  STDERR "is the golden file of KV_3armig \\(Kreisverkehr_3armig\\), not of RvL_4armig")
vdfhost_case(verify-malformed EXIT 2 ARGS verify ${RvL4} ${data}/rvl_4armig-malformed.golden
  STDERR "line 10: '0x1.8q\\+3' is not a number")
vdfhost_case(verify-truncated EXIT 2 ARGS verify ${RvL4} ${data}/rvl_4armig-truncated.golden
  STDERR "ends early at line 12")
vdfhost_case(verify-not-golden EXIT 2 ARGS verify ${RvL4} ${data}/not-a-library.txt
  STDERR "is not a vdfhost golden file")
vdfhost_case(verify-missing EXIT 2 ARGS verify ${RvL4} ${out}/no-such.golden
  STDERR "cannot read golden file")
