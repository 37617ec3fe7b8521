# vdfhost table, as a modeller runs it. Included from CMakeLists.txt. The expected results come
# from the documented values of the plug-ins or from tests/conformance/data/reference.py.
set(tables ${data}/table)
set(examples ${PROJECT_SOURCE_DIR}/docs/examples)

# What a spreadsheet writes: a byte-order mark (kept), semicolons, CRLF, quoted fields with the
# separator, doubled quotes and a line break inside, decimal commas (read, and written for the
# result), column names in another case, the alias T, a blank line at the end (skipped).
vdfhost_case(table-spreadsheet EXIT 0 ARGS table ${KV4} ${tables}/spreadsheet.csv -o ${out}/spreadsheet.csv
  OUTPUT ${out}/spreadsheet.csv
  OUTPUT_MATCHES "^...Knoten;Name;volume;Diameter;T;impedance;status;reason\n"
                 "\n1;\"Ring; Nord\";1000;20;0,25;10,804359590076912;ok;\n"
                 "\n2;\"Am \"\"Alten\"\" Markt\";500,5;30;0,5;10,23757348296507;ok;\n"
                 "\n3;\"Zeile eins\r\nZeile zwei\";3000;23;1;1175,918210219096;ok;\n$"
  STDERR "KV_4armig reads volume from 'volume', integerValue from 'Diameter', periodLength from 'T'. defaults volumeDivisor 1, delayParameter 0.5, baseTime 10\n"
         "3 rows: 3 ok, 0 out_of_range, 0 nan, 0 infinite, 0 below_base_time, 0 above_out_of_range, 0 bad_input; blank lines skipped: 1\n")

# Two plug-ins and no plugin column: both results side by side (RvL values as documented).
vdfhost_case(table-side-by-side EXIT 0 ARGS table --plugin ${RvL3} --plugin ${RvL4} ${tables}/volumes.csv
  STDOUT "^volume,impedance_RvL_3armig,status_RvL_3armig,reason_RvL_3armig,impedance_RvL_4armig,status_RvL_4armig,reason_RvL_4armig\n600,10.048537467950391,ok,,10.932999999999998,ok,\n700,11.436598674461282,ok,,14.278000000000006,ok,\n-100,4.652604165076049,ok,,8.189,ok,\n$"
  STDERR "3 rows, 6 results: 6 ok")

# A plugin column names each row's plug-in by GetID or GetName, in any case.
vdfhost_case(table-plugin-column EXIT 1 ARGS table --plugin ${RvL3} --plugin ${KV4} --plugin ${RvL4} ${tables}/plugins.csv --keep-going --set diameter=20
  STDOUT "^node,plugin,volume,impedance,status,reason\n1,RvL_3armig,600,10.048537467950391,ok,\n2,Kreisverkehr_4armig,1000,10.804359590076912,ok,\n3,rvl_4ARMIG,700,14.278000000000006,ok,\n4,KV_9armig,700,,bad_input,\"column 'plugin': 'KV_9armig' is none of the plug-ins given \\(RvL_3armig, KV_4armig, RvL_4armig\\)\"\n$"
  STDERR "line 5, column 'plugin': 'KV_9armig' is none of the plug-ins given \\(RvL_3armig, KV_4armig, RvL_4armig\\): marked bad_input"
         "4 rows: 3 ok, 0 out_of_range, 0 nan, 0 infinite, 0 below_base_time, 0 above_out_of_range, 1 bad_input\n")

# --map and --set, said on standard error; the 4-arm roundabout with t0 0.
vdfhost_case(table-map-and-set EXIT 0 ARGS table ${KV4} ${tables}/other-names.csv --map volume=vol --map diameter=d --set baseTime=0 --bits
  STDOUT "^node,vol,D,impedance,status,reason,impedance_bits\n1,1000,20,0.8043595900769113,ok,,0x3fe9bd5052b3566d\n$"
  STDERR "KV_4armig reads volume from 'vol', integerValue from 'D'. --set baseTime 0. defaults volumeDivisor 1, periodLength 0.25, delayParameter 0.5\n")

# Every status but bad_input, and the bits of every result, on the committed example of 1,200
# junctions in one command (the Windows vdfhost with the DLLs under Wine), checked row by row
# against the reference evaluation.
vdfhost_case(table-example EXIT 0
  ARGS table --plugin ${KV4} --plugin ${KV3} --plugin ${Akc} --plugin ${RvL3} --plugin ${RvL4}
       ${examples}/junctions.csv --bits -o ${out}/junctions.csv
  OUTPUT ${out}/junctions.csv
  STDERR "1200 rows: [0-9]+ ok, 3 out_of_range, 1 nan, 1 infinite, 2 below_base_time, 1 above_out_of_range, 0 bad_input\n"
  POST ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/check_table.py ${examples}/junctions.csv ${out}/junctions.csv)

# --- bad input: one line naming the file, line, column and value; exit 2; no output file ------
# Each refusal's message is tested once in table_refusals_test.cpp; here a few as a modeller
# types them: a row's cell, the header's binding, an empty file.
set(work ${out}/table-bad)
foreach(bad
    "number|bad-number.csv||'[^']*bad-number.csv' line 3, column 'volume': '12x' is not a number\n$"
    "no-diameter|durchmesser.csv||'[^']*durchmesser.csv' has no column for diameter \\(integerValue\\) of KV_4armig. columns not used: 'name', 'Durchmesser'. did you mean --map diameter=Durchmesser\\?\n$"
    "empty|empty.csv||'[^']*empty.csv' is empty: the first row must name the columns\n$"
    # A file that is no table, named for what it is (an .xlsx renamed .csv had its zip bytes
    # listed as "columns not used").
    "workbook|workbook.csv||'[^']*workbook.csv' is an Excel workbook \\(.xlsx\\), not a CSV table: save it as CSV \\(semicolon-separated\\) first\n$"
    "old-workbook|old-workbook.csv||'[^']*old-workbook.csv' is an old Excel workbook \\(.xls, an OLE2 compound file\\), not a CSV table: save it as CSV \\(semicolon-separated\\) first\n$"
    "pdf|report.csv||'[^']*report.csv' is a PDF document, not a CSV table: export the table as CSV from the program that made it\n$"
    # German columns: every attribute without a column in one message, each with its candidate.
    "german-columns|knoten.csv||'[^']*knoten.csv' has no column for volume or diameter \\(integerValue\\) of KV_4armig. columns not used: 'Knoten', 'Belastung', 'Durchmesser', 'Zeitraum'. did you mean --map volume=Belastung --map diameter=Durchmesser\\?\n$"
    "map-misspelt|knoten.csv|--map,volume=Belastng|--map 'volume=Belastng': '[^']*knoten.csv' line 1 has no column 'Belastng'. did you mean 'Belastung'\\?\n$")
  vdfhost_fields("${bad}" tag file options message)
  string(REPLACE "," ";" options "${options}")
  vdfhost_case(table-bad-${tag} EXIT 2 ARGS table ${KV4} ${tables}/${file} ${options} -o ${work}-${tag}/out.csv
    WORKDIR ${work}-${tag} STDERR "^vdfhost: ${message}" DIR_HOLDS)
endforeach()
# The --map the messages propose read the columns; a column named as exports name T is suggested
# for it, never read without the --map.
vdfhost_case(table-german-columns EXIT 0 ARGS table ${KV4} ${tables}/knoten.csv --map volume=Belastung --map diameter=Durchmesser
  STDOUT "^Knoten.Belastung.Durchmesser.Zeitraum.impedance.status.reason\r\nK1.1200.28.0,25.[0-9,]+.ok.\r\n"
  STDERR "\nvdfhost table: column 'Zeitraum' may be periodLength \\(T\\) of KV_4armig, which takes its default 0.25: --map T=Zeitraum reads it\n")
# A header without rows is no mistake, but said.
vdfhost_case(table-header-only EXIT 0 ARGS table ${KV4} ${tables}/header-only.csv
  STDOUT "^Knoten.volume.diameter.impedance.status.reason\r\n$"
  STDERR "\nvdfhost table: 0 rows: 0 ok, [^\n]*\nvdfhost table: '[^']*header-only.csv' has a header and no rows\n$")
# The --map the message proposes reads the column (D 28: 10.52486... as calc gives it for D 28).
vdfhost_case(table-map-fixes-diameter EXIT 0 ARGS table ${KV4} ${tables}/durchmesser.csv --map diameter=Durchmesser
  STDOUT "^name,volume,Durchmesser,impedance,status,reason\nNord,1000,28,[0-9.]+,ok,\n$"
  STDERR "KV_4armig reads volume from 'volume', integerValue from 'Durchmesser'. defaults volumeDivisor 1, periodLength 0.25, delayParameter 0.5, baseTime 10\n")

# A bad row late in the file leaves an earlier output as it was.
vdfhost_case(table-bad-keeps-old-output EXIT 2 ARGS table ${KV4} ${tables}/bad-integer.csv -o ${work}-old/out.csv
  WORKDIR ${work}-old COPY ${tables}/volumes.csv ${work}-old/out.csv
  STDERR "line 3, column 'diameter'" UNCHANGED ${work}-old/out.csv DIR_HOLDS out.csv)
vdfhost_case(table-bad-fraction EXIT 1 ARGS table ${KV4} ${tables}/bad-integer.csv --keep-going
  STDOUT "\n1,1000,20,10.804359590076912,ok,\n2,1000,2147483648,,bad_input,column 'diameter': '2147483648' is outside the 32-bit integers \\(-2147483648 to 2147483647\\)\n3,1000,20.5,,bad_input,column 'diameter': '20.5' is not a whole number\n$"
  STDERR "line 3, column 'diameter': '2147483648' is outside the 32-bit integers \\(-2147483648 to 2147483647\\): marked bad_input\n"
         "line 4, column 'diameter': '20.5' is not a whole number: marked bad_input\n"
         "3 rows: 1 ok, .* 2 bad_input\n")
vdfhost_case(table-bad-input-directory EXIT 2 ARGS table ${KV4} ${tables}
  STDERR "^vdfhost: '[^']*table' is a directory, not a table\n$")
vdfhost_case(table-bad-input-file EXIT 2 ARGS table ${KV4} ${out}/no-such.csv STDERR "cannot read '[^']*no-such.csv': ")
vdfhost_case(table-bad-no-plugin EXIT 2 ARGS table ${tables}/volumes.csv STDERR "which plug-in\\?")

# The checkers catch what they are there for (the message with its count appears only on exit 1).
add_test(NAME vdfhost.table-checker-catches
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/check_table.py ${tables}/one-row.csv ${tables}/wrong-result.csv)
set_tests_properties(vdfhost.table-checker-catches PROPERTIES
  PASS_REGULAR_EXPRESSION "line 2 \\(RvL_3armig, [^\n]*\\): wanted 0x402418d9e72af485 ok, got 0x402418d9e72af486 \\(10.048537467950391\\) ok\ncheck_table: 1 rows, 1 wrong")
if(TALVO_SOURCE_CHECKS)
  add_test(NAME vdfhost.example-tables-current
           COMMAND ${Python3_EXECUTABLE} ${examples}/make_examples.py --check)
endif()

# The examples in the modellers' guide, the installing guide and the README are real output of
# this build.
if(NOT CMAKE_CROSSCOMPILING AND TALVO_BITS EQUAL 64 AND NOT WIN32)
  foreach(doc docs/modelling.md docs/installing.md README.md)
    get_filename_component(tag ${doc} NAME_WE)
    add_test(NAME vdfhost.doc-examples-${tag}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/doc_examples.py
                     ${PROJECT_SOURCE_DIR}/${doc} $<TARGET_FILE:vdfhost> $<TARGET_FILE_DIR:RvL_4armig>)
  endforeach()
  add_test(NAME vdfhost.doc-examples-catch
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/doc_examples.py
                   ${tables}/wrong-doc.md $<TARGET_FILE:vdfhost> $<TARGET_FILE_DIR:RvL_4armig>)
  set_tests_properties(vdfhost.doc-examples-catch PROPERTIES
    PASS_REGULAR_EXPRESSION "--- the command:\nRvL_4armig: Calc[^\n]*\nresult  14.278000000000006\n.*1 examples, 1 differ")
  # ... and an example that should succeed and shows an error, its exit status hidden by a pipe.
  add_test(NAME vdfhost.doc-examples-catch-error
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/doc_examples.py
                   ${tables}/error-doc.md $<TARGET_FILE:vdfhost> $<TARGET_FILE_DIR:RvL_4armig>)
  set_tests_properties(vdfhost.doc-examples-catch-error PROPERTIES
    PASS_REGULAR_EXPRESSION "line 7: [$] vdfhost table [^\n]* [|] head -n 3\n  should succeed and shows an error: vdfhost: 'docs/examples/durchmesser.csv' ")
endif()

# The guides' examples as the Windows archive types them in cmd, run by cmd under Wine: each
# exits as its fence says and none that should succeed shows an error (a quote read twice,
# --thousands '"."', would).
if(WIN32 AND TALVO_BITS EQUAL 64)
  foreach(doc docs/modelling.md docs/installing.md)
    get_filename_component(tag ${doc} NAME_WE)
    add_test(NAME vdfhost.doc-examples-${tag}-cmd
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/doc_examples.py
                     ${PROJECT_SOURCE_DIR}/${doc} $<TARGET_FILE:vdfhost> $<TARGET_FILE_DIR:RvL_4armig> --cmd)
  endforeach()
endif()

# The output is never the input it reads.
set(work ${out}/table-same)
vdfhost_case(table-bad-output-is-input EXIT 2 ARGS table ${KV4} ${work}/t.csv -o ${work}/t.csv
  WORKDIR ${work} COPY ${examples}/roundabouts.csv ${work}/t.csv
  STDERR "will not write '[^']*/t.csv': it is the input" UNCHANGED ${work}/t.csv DIR_HOLDS t.csv)

# --- why a result is not ok: the reason column, from the domain facts of the plug-in list ------
# Every status with its reason; row 3 lies past the zero of the entry capacity (volume 5008.7 for
# D 13 to 22), row 7 just below it; ok rows have an empty reason.
vdfhost_case(table-reasons EXIT 1 ARGS table ${KV4} ${tables}/reasons.csv --keep-going
  STDOUT "^node,volume,diameter,T,divisor,impedance,status,reason\n1,1000,20,0.25,1,[0-9.]+,ok,\n"
         "\n2,1000,41,0.25,1,1e\\+11,out_of_range,diameter 41 outside 13 to 40\n"
         "\n3,5200,20,0.25,1,1e\\+11,out_of_range,entry capacity <= 0 at volume 5200\n"
         "\n4,1000,20,0,1,nan,nan,T 0\n"
         "\n5,1000,20,nan,1,nan,nan,T is nan\n"
         "\n6,-3000,20,0.25,1,[0-9.]+,below_base_time,volume -3000 is negative\n"
         "\n7,5008.69565,20,0.25,1,[0-9.]+,above_out_of_range,[0-9.]+ above OutOfRangeImpedance at volume 5008.69565\n"
         "\n8,1000,20,0.25,0,1e\\+11,out_of_range,volumeDivisor <= 0\n"
         "\n9,6000,50,0.25,-1,1e\\+11,out_of_range,diameter 50 outside 13 to 40. volumeDivisor <= 0\n"
         "\n10,1000,x,0.25,1,,bad_input,column 'diameter': 'x' is not a number\n$")
vdfhost_case(table-reasons-akcelik EXIT 0 ARGS table ${Akc} ${tables}/reasons-akcelik.csv
  STDOUT "^volume,capacity,Q,J,impedance,status,reason\n1000,1800,0,0.5,inf,infinite,Q 0\n"
         "\n1000,0,1800,0.5,1e\\+11,out_of_range,capacity <= 0\n"
         "\n1000,1800,1800,-1,[0-9.]+,below_base_time,J -1 is negative\n"
         "\n500,1000,-1000,0.5,[0-9.]+,below_base_time,Q -1000 is negative\n"
         "\n0,1000,0,0.5,nan,nan,Q 0\n$")
# A semicolon file's numbers, the reason's among them, with a decimal comma.
vdfhost_case(table-reasons-decimal-comma EXIT 0 ARGS table ${KV4} ${tables}/reasons-comma.csv
  STDOUT "^volume.diameter.impedance.status.reason\n5200,5.20.1e\\+11.out_of_range.entry capacity <= 0 at volume 5200,5\n$")

# One reading of numbers per file (notation_cases.py): tables as spreadsheets write them, each
# accepted one's output byte for byte (the user's cells, line ends, the added numbers in the
# file's notation), each refusal with exit 2, its one line and no file left; the Windows vdfhost
# under Wine. The fixtures are what the script writes, and its check fails on a wrong line end,
# decimal mark or message.
set(notation_script ${CMAKE_CURRENT_SOURCE_DIR}/notation_cases.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${notation_script})
execute_process(COMMAND ${Python3_EXECUTABLE} ${notation_script} --list
                OUTPUT_VARIABLE notation_cases OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE listed)
if(NOT listed EQUAL 0 OR notation_cases STREQUAL "")
  message(FATAL_ERROR "notation_cases.py --list failed")
endif()
if(WIN32)
  list(FILTER notation_cases EXCLUDE REGEX "^stdin-") # a pipe as /dev/stdin: Linux only
endif()
foreach(c IN LISTS notation_cases)
  add_test(NAME vdfhost.notation-${c}
           COMMAND ${Python3_EXECUTABLE} ${notation_script} run ${c} $<TARGET_FILE:vdfhost> ${KV4}
                   ${CMAKE_CROSSCOMPILING_EMULATOR})
endforeach()
foreach(mutant "line-end|de-excel|the output differs" "mark|tab-paste|the output differs"
               "message|two-way|standard error:")
  vdfhost_fields("${mutant}" kind case complaint)
  add_test(NAME vdfhost.notation-catches-${kind}
           COMMAND ${Python3_EXECUTABLE} ${notation_script} run ${case} $<TARGET_FILE:vdfhost> ${KV4}
                   ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(vdfhost.notation-catches-${kind} PROPERTIES
    ENVIRONMENT TALVO_NOTATION_MUTANT=${kind}
    PASS_REGULAR_EXPRESSION "${case}: ${complaint}.*notation_cases: ${case}: wrong")
endforeach()
if(TALVO_SOURCE_CHECKS)
  add_test(NAME vdfhost.notation-fixtures-current COMMAND ${Python3_EXECUTABLE} ${notation_script} --check)
endif()

# --- --expect: the host's own results checked row by row (expect_tables.py derives them from
# tests/conformance/data/reference.py) ---------------------------------------------------------
set(expect ${tables}/../expect)
# Wired right: every result printed in full is the plug-in's double; a German export with 3
# decimals matches each result rounded to 3 decimals. check says so in each row.
vdfhost_case(table-expect-right EXIT 0 ARGS table ${KV4} ${expect}/right.csv --expect host
  STDOUT "^node,volume,diameter,host,impedance,status,reason,check\n1,1800,28,13.683298242474702,13.683298242474702,ok,,same\n"
  STDERR "--expect 'host': 5 rows compared, 5 the same, 0 differ\n$")
vdfhost_case(table-expect-three-decimals EXIT 0 ARGS table ${KV4} ${expect}/three-decimals.csv --expect widerstand
  STDOUT "^Knoten;volume;diameter;T;Widerstand;impedance;status;reason;check\n1;1800;28;0,25;13,683;13,683298242474702;ok;;same\n"
  STDERR "--expect 'widerstand': 5 rows compared, 5 the same, 0 differ\n$")
# Volume and diameter swapped: every row differs, each listed with its inputs, and the swap is
# the one mix-up that explains all five (line 6 by itself: volume 35 and diameter 20).
vdfhost_case(table-expect-swapped EXIT 1 ARGS table ${KV4} ${expect}/swapped.csv --expect host
  STDERR "'[^']*swapped.csv' line 2, column 'host': '100000000000.0', KV_4armig gives 13.683298242474702 from volume 1800, integerValue \\(diameter\\) 28, volumeDivisor \\(divisor\\) 1, periodLength \\(T\\) 0.25, delayParameter \\(J\\) 0.5, baseTime \\(t0\\) 10; as with volume and integerValue \\(diameter\\) swapped, or "
         "line 6, column 'host': '10.0066543475302', KV_4armig gives 10.011977610220548 from volume 35, [^\n]*; as with volume and integerValue \\(diameter\\) swapped\n"
         "--expect 'host': 5 rows compared, 0 the same, 5 differ; likely volume and integerValue \\(diameter\\) swapped in 5, ")
# The volume one position off: Calc read 0 at 9. Line 6 (volume 35) matches at the one decimal
# of its printed 10.0.
vdfhost_case(table-expect-shifted EXIT 1 ARGS table ${KV4} ${expect}/shifted.csv --expect host
  STDERR "line 2, column 'host': '10.0', [^\n]*; as with [^\n]*volume one position off \\(not at 9\\)"
         "--expect 'host': 5 rows compared, 1 the same, 4 differ; likely [^\n]*volume one position off \\(not at 9\\) in 4")
# One result 0.001 off at 3 decimals: that row alone, explained by none of the mix-ups.
vdfhost_case(table-expect-one-row EXIT 1 ARGS table ${KV4} ${expect}/wrong-row.csv --expect host -o ${out}/expect-one-row.csv
  OUTPUT ${out}/expect-one-row.csv
  OUTPUT_MATCHES "\n1,1800,28,13.683298242474702,13.683298242474702,ok,,same\n2,1000,20,10.805,10.804359590076912,ok,,differs\n3,"
  STDERR "'[^']*wrong-row.csv' line 3, column 'host': '10.805', KV_4armig gives 10.804359590076912 from [^\n]*; none of the usual mix-ups gives it\n"
         "--expect 'host': 5 rows compared, 4 the same, 1 differ\n$")
# A host that swapped volume and diameter, the volume rounded into the integer: 1812 is no
# diameter, so 1e11 in every row. Said before the rows; of the many mix-ups that give 1e11 the
# usual one comes first, and rounding and truncation, which no row here tells apart, are one.
set(swap_names "volume and integerValue \\(diameter\\) swapped")
vdfhost_case(table-expect-rounded EXIT 1 ARGS table ${KV4} ${expect}/rounded.csv --expect host
  STDERR "0 bad_input\nvdfhost table: --expect 'host': every host value is 1e11 \\(OutOfRangeImpedance\\): the host's plug-in refused every row's inputs; from the table's inputs the plug-in here gives 5 of the 5 rows another value, so the host passes Calc other inputs, and many mix-ups give 1e11 alike \\(the usual one first\\)\nvdfhost table: '"
         "'[^']*rounded.csv' line 2, column 'host': '100000000000.0', KV_4armig gives 13.793847526167465 from volume 1812.4, integerValue \\(diameter\\) 28, volumeDivisor \\(divisor\\) 1, periodLength \\(T\\) 0.25, delayParameter \\(J\\) 0.5, baseTime \\(t0\\) 10; as with ${swap_names}, volume rounded or truncated into integerValue \\(diameter\\), or "
         "--expect 'host': 5 rows compared, 0 the same, 5 differ; likely ${swap_names}, volume rounded or truncated into integerValue \\(diameter\\) in 5, ")
# Truncated: line 7's 35.7 goes in as 35 (rounded, 36 gives another result), so truncation
# explains all six rows and comes before rounding's five; not every value is 1e11, and nothing
# says so.
vdfhost_case(table-expect-truncated EXIT 1 ARGS table ${KV4} ${expect}/truncated.csv --expect host
  STDERR "0 bad_input\nvdfhost table: '[^']*truncated.csv' line 2, "
         "line 7, column 'host': '10.0066543475302', KV_4armig gives 10.012223372895983 from volume 35.7, [^\n]*; as with ${swap_names}, volume truncated into integerValue \\(diameter\\)\n"
         "--expect 'host': 6 rows compared, 0 the same, 6 differ; likely ${swap_names}, volume truncated into integerValue \\(diameter\\) in 6, ${swap_names}, volume rounded into integerValue \\(diameter\\) in 5, ")
# The same as a German export writes it: every number of the messages with a decimal comma.
vdfhost_case(table-expect-rounded-comma EXIT 1 ARGS table ${KV4} ${expect}/rounded-comma.csv --expect widerstand
  STDERR "0 bad_input\nvdfhost table: --expect 'widerstand': every host value is 1e11 \\(OutOfRangeImpedance\\): "
         "line 2, column 'Widerstand': '100000000000,000', KV_4armig gives 13,793847526167465 from volume 1812,4, integerValue \\(diameter\\) 28, volumeDivisor \\(divisor\\) 1, periodLength \\(T\\) 0,25, delayParameter \\(J\\) 0,5, baseTime \\(t0\\) 10; as with ${swap_names}, volume rounded or truncated into integerValue \\(diameter\\), or "
         "--expect 'widerstand': 5 rows compared, 0 the same, 5 differ; likely ${swap_names}, volume rounded or truncated into integerValue \\(diameter\\) in 5, ")
# periodLength left unwired (0): NaN in every row, said first.
vdfhost_case(table-expect-no-period EXIT 1 ARGS table ${KV4} ${expect}/no-period.csv --expect host
  STDERR "0 bad_input\nvdfhost table: --expect 'host': every host value is NaN: the host's plug-in could compute none of the rows' inputs; from the table's inputs the plug-in here gives 5 of the 5 rows another value, "
         "--expect 'host': 5 rows compared, 0 the same, 5 differ; likely periodLength \\(T\\) one position off \\(not at 16\\) in 5")
vdfhost_case(table-bad-expect-column EXIT 2 ARGS table ${KV4} ${expect}/right.csv --expect Host2
  STDERR "^vdfhost: --expect 'Host2': '[^']*right.csv' line 1 has no column 'Host2'\n$")
vdfhost_case(table-bad-expect-two-plugins EXIT 2 ARGS table --plugin ${KV4} --plugin ${KV3} ${expect}/right.csv --expect host
  STDERR "^vdfhost: --expect 'host' checks one result a row: give one plug-in, or a plugin column naming each row's\n$")
if(TALVO_SOURCE_CHECKS)
  add_test(NAME vdfhost.expect-tables-current
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/expect_tables.py --check)
endif()

# Every fix a message suggests, typed as shown, runs: in sh here, in cmd under Wine for the
# Windows vdfhost; and the check fails when a fix is typed without the quotes it needs.
add_test(NAME vdfhost.suggested-fixes-run
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/suggested_fixes.py
                 $<TARGET_FILE:vdfhost> ${KV4} ${CMAKE_CROSSCOMPILING_EMULATOR})
add_test(NAME vdfhost.suggested-fixes-catch
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/suggested_fixes.py
                 $<TARGET_FILE:vdfhost> ${KV4} ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(vdfhost.suggested-fixes-catch PROPERTIES
  ENVIRONMENT TALVO_FIXES_MUTANT=unquoted
  PASS_REGULAR_EXPRESSION "delimiter-option: the suggested fix does not run: [^\n]*--delimiter \\|\n.*suggested_fixes: [0-9]+ cases, [1-9][0-9]* wrong")

# A table that another program holds open without sharing it (Excel does so with a file it
# shows) is named as such, when read and when written, on Windows where that happens.
if(WIN32)
  enable_language(C)
  add_executable(vdfhost_hold_open hold_open.c)
  target_link_options(vdfhost_hold_open PRIVATE -municode)
  set(held ${out}/held)
  foreach(side read write)
    set(args table ${KV4} ${held}/${side}/volumes.csv)
    set(file ${held}/${side}/volumes.csv)
    if(side STREQUAL write)
      set(args table ${KV4} ${tables}/spreadsheet.csv -o ${held}/${side}/out.csv)
      set(file ${held}/${side}/out.csv)
    endif()
    vdfhost_case(table-held-open-${side} EXIT 2 PROGRAM $<TARGET_FILE:vdfhost_hold_open>
      COPY ${tables}/spreadsheet.csv ${file}
      ARGS ${file} $<TARGET_FILE:vdfhost> ${args}
      STDERR "^vdfhost: cannot (read|write) '[^\n]*': another program holds it open \\(Excel\\?\\): close it there, then run again\n$")
  endforeach()
endif()

# --explain: the values on the way after the result's columns, in the file's own notation
# (decimal commas here). The 4-arm roundabout at volume 1000, D 20: conflicting flow 287.5 and
# the entry capacity 882.4195940 of its worked table; delay the result less t0.
vdfhost_case(table-explain EXIT 0 ARGS table ${KV4} ${tables}/spreadsheet.csv --explain
  STDOUT "Knoten;Name;volume;Diameter;T;impedance;status;reason;conflictingFlow;entryCapacity;saturation;delayRoot;delay\n"
         "\n1;\"Ring; Nord\";1000;20;0,25;10,804359590076912;ok;;287,5;882,41959399[0-9]*;0,[0-9]+;0,[0-9]+;0,80435959007691[0-9]*\n")
# Two plug-ins side by side, each block with its own; the RvL pieces: the 3-arm curve changes
# above 600 and the 4-arm above 320 and 610.54 (their headers), so 600 is piece 1 and 2, 700
# piece 2 and 3, -100 the first of both.
vdfhost_case(table-explain-side-by-side EXIT 0 ARGS table --plugin ${RvL3} --plugin ${RvL4} ${tables}/volumes.csv --explain
  STDOUT "^volume,impedance_RvL_3armig,status_RvL_3armig,reason_RvL_3armig,scaledVolume_RvL_3armig,piece_RvL_3armig,impedance_RvL_4armig,status_RvL_4armig,reason_RvL_4armig,scaledVolume_RvL_4armig,piece_RvL_4armig\n"
         "600,[^,]*,ok,,600,1,[^,]*,ok,,600,2\n700,[^,]*,ok,,700,2,[^,]*,ok,,700,3\n-100,[^,]*,ok,,-100,1,[^,]*,ok,,-100,1\n$")
