# vdfhost golden, as a user runs it. Included from CMakeLists.txt.

# --- golden and verify -----------------------------------------------------------------------
# A file of the first format as vdfhost 1.0 wrote it for RvL_4armig (results checked against
# the formula when it was written: make_fixtures.py derives the same ones), and one dense file
# written here; golden_mutants.py makes copies of both with one fault each.
set(stored ${out}/rvl_4armig-format1.golden)
set(dense ${out}/kv3.golden)
add_test(NAME vdfhost.golden-stored-file
         COMMAND ${CMAKE_COMMAND} -E tar xzf ${data}/rvl_4armig-format1.golden.tar.gz
         WORKING_DIRECTORY ${out})
set_tests_properties(vdfhost.golden-stored-file PROPERTIES FIXTURES_SETUP vdfhost_stored_golden)
vdfhost_case(verify-format1 EXIT 0 ARGS verify ${RvL4} ${stored} STDOUT "7904 rows, all identical")
vdfhost_case(golden-write EXIT 0 ARGS golden ${KV3} --rows 100000 -o ${dense}
  OUTPUT ${dense}
  OUTPUT_MATCHES "^vdfhost golden 2\nid KV_3armig\nname Kreisverkehr_3armig\nbuild ${native_kind} [^\n]*\ninputs dense 1 seed 0x[0-9a-f]+ rows 100000\nresults 25 blocks of 4096 rows\nblock 0 inputs [0-9a-f]+ results [0-9a-f]+\n[A-Za-z0-9+/]+\n"
                 "\nblock 24 inputs [0-9a-f]+ results [0-9a-f]+\n([A-Za-z0-9+/]+\n)*[A-Za-z0-9+/=]+\nend\n$")
set_tests_properties(vdfhost.golden-write PROPERTIES FIXTURES_SETUP vdfhost_kv3_golden)
vdfhost_case(golden-verify EXIT 0 ARGS verify ${KV3} ${dense} STDOUT "100000 rows, all identical")
add_test(NAME vdfhost.golden-mutants
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/golden_mutants.py ${stored} ${dense} ${out})
set_tests_properties(vdfhost.golden-mutants PROPERTIES FIXTURES_REQUIRED "vdfhost_stored_golden;vdfhost_kv3_golden"
                     FIXTURES_SETUP vdfhost_golden_mutants)
set_tests_properties(vdfhost.verify-format1 vdfhost.golden-verify PROPERTIES
                     FIXTURES_REQUIRED "vdfhost_stored_golden;vdfhost_kv3_golden")
set(f1 ${out}/format1)
set(f2 ${out}/dense)
set(mutant_cases
  "format1-differs|1|${RvL4}|7904 rows, 2 differ, by up to 1 ulp, 1 NaN against a number\n  line 709: volume 700 \\(0x1.5ep\\+9\\), volumeDivisor 1 \\(0x1p\\+0\\)\n    wanted 14.278000000000008 \\(0x1.c8e5604189379p\\+3\\), got 14.278000000000006 \\(0x1.c8e5604189378p\\+3\\): 1 ulp\n  line 1918: volume 320 [^\n]*\n    wanted nan \\(0x7ff8000000000000\\), got 8.189 \\(0x1.060c49ba5e354p\\+3\\): NaN against a number"
  "format1-truncated|2|${RvL4}|ends early at line 107"
  "format1-rows-zero|2|${RvL4}|line 6: 'rows 0': a golden file of this format has 7904 rows"
  "format1-edited-input|2|${RvL4}|line 9: the inputs are not those of row 3 of the table"
  "format1-after-end|2|${RvL4}|data after 'end' at line 7912"
  "format1-malformed|2|${RvL4}|line 10: '0x1.8q\\+3' is not a number"
  "dense-one-ulp|1|${KV3}|100000 rows, 1 differ, by up to 1 ulp\n  row [0-9]+: volume [^\n]*\n    wanted [^\n]*, got [^\n]*: 1 ulp\n$"
  "dense-other-nan|1|${KV3}|100000 rows, 1 differ, 1 with different NaN patterns\n  row [0-9]+: [^\n]*\n    wanted nan \\(0xfff8000000000000\\), got nan \\(0x7ff8000000000000\\): two NaN patterns"
  "dense-truncated|2|${KV3}|ends early at line"
  "dense-damaged|2|${KV3}|block 0 \\(line 7\\): "
  "dense-edited-digest|2|${KV3}|block 0 \\(line 7\\): its results do not match its digest"
  "dense-other-seed|2|${KV3}|the inputs this vdfhost derives for rows [0-9]+ to [0-9]+ are not those the file was written with"
  "dense-after-end|2|${KV3}|data after 'end' at line")
foreach(case IN LISTS mutant_cases)
  vdfhost_fields("${case}" name status plugin_file wanted)
  if(status EQUAL 1)
    vdfhost_case(verify-${name} EXIT 1 ARGS verify ${plugin_file} ${out}/${name}.golden STDOUT "${wanted}")
  else()
    vdfhost_case(verify-${name} EXIT 2 ARGS verify ${plugin_file} ${out}/${name}.golden STDERR "${wanted}")
  endif()
  set_tests_properties(vdfhost.verify-${name} PROPERTIES FIXTURES_REQUIRED vdfhost_golden_mutants)
endforeach()
vdfhost_case(verify-other-plugin EXIT 2 ARGS verify ${RvL4} ${data}/kv_3armig.golden
  STDERR "is the golden file of KV_3armig \\(Kreisverkehr_3armig\\), not of RvL_4armig")
vdfhost_case(verify-not-golden EXIT 2 ARGS verify ${RvL4} ${data}/not-a-library.txt
  STDERR "is not a vdfhost golden file")
vdfhost_case(verify-missing EXIT 2 ARGS verify ${RvL4} ${out}/no-such.golden
  STDERR "cannot read golden file")
vdfhost_case(golden-too-few-rows EXIT 2 ARGS golden ${KV3} --rows 10 -o ${out}/few.golden
  STDERR "KV_3armig: the dense input set has at least [0-9]+ rows, not 10")

