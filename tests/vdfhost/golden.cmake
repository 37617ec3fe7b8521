# vdfhost golden, as a user runs it. Included from CMakeLists.txt.

# --- golden ------------------------------------------------------------------------------------
# A table written by this build reads back as identical, NaN and signed zeros included.
vdfhost_case(golden-write EXIT 0 ARGS golden ${KV3} -o ${out}/kv3.golden
  OUTPUT ${out}/kv3.golden
  OUTPUT_MATCHES "^vdfhost golden 1\nid KV_3armig\nname Kreisverkehr_3armig\nbuild ${native_kind} "
                 "\n-0x0p\\+0 " " nan\n" "\nend\n$")
set_tests_properties(vdfhost.golden-write PROPERTIES FIXTURES_SETUP vdfhost_kv3_golden)
vdfhost_case(golden-verify EXIT 0 ARGS verify ${KV3} ${out}/kv3.golden STDOUT "rows, all identical")
set_tests_properties(vdfhost.golden-verify PROPERTIES FIXTURES_REQUIRED vdfhost_kv3_golden)
