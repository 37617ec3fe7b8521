# vdfhost fit, as a modeller runs it. Included from CMakeLists.txt; the observation tables are
# tests/fit/data/ (make_observations.py), the checks against scipy are tests/fit/.
set(fits ${PROJECT_SOURCE_DIR}/tests/fit)
set(fitdata ${fits}/data)

# What the fit finds in words.
vdfhost_case(fit-bound-held EXIT 0 ARGS fit ${KV4} ${fitdata}/kv4-pooled.csv --fit J,t0 --bounds J=0:0.5
  STDOUT "\nJ \\(delayParameter\\) +0.5 +- +-\n"
         "\nfinding: delayParameter \\(J\\) is at its bound 0.5: held there, without a standard error; the rows ask for a value beyond it\n")
# Light traffic leaves T without effect worth the name: one standard error along it is far more
# than its size, so it is not determined (exit 1), though it is not correlated with J.
vdfhost_case(fit-not-separable EXIT 1 ARGS fit ${KV4} ${fitdata}/kv4-light.csv --fit J,T --set t0=8
  STDOUT "\nfinding: periodLength \\(T\\) is not determined by these rows: one standard error is [0-9.e+]+ times its own size\n")
vdfhost_case(fit-q-without-range EXIT 2 ARGS fit ${Akc} ${fitdata}/akcelik-q.csv --fit Q,t0
  STDERR "^vdfhost: '[^']*akcelik-q.csv': integerValue \\(Q\\) is a whole number without a bounded range: give one, --bounds Q=FROM:TO\n$")
vdfhost_case(fit-q-with-range EXIT 0 ARGS fit ${Akc} ${fitdata}/akcelik-q.csv --fit Q,t0 --bounds Q=400:1000
  STDOUT "^parameter +estimate +std. error +95% interval\nQ \\(integerValue\\) +70[0-9] +- +-\nt0 \\(baseTime\\) ")
# Diameters 13 to 22 share one curve: a fit over them cannot choose, and exits with 1.
vdfhost_case(fit-diameter-ties EXIT 1 ARGS fit ${KV4} ${fitdata}/akcelik-q.csv --fit diameter,J,t0 --bounds diameter=13:22
  STDOUT "\nfinding: integerValue \\(diameter\\): 13 to 22 fit equally well; the lowest, 13, is shown\n")
# Ties leave the diameter not determined: exit 1, and the JSON's status says why.
vdfhost_case(fit-status-not-determined EXIT 1 ARGS fit ${KV4} ${fitdata}/akcelik-q.csv --fit diameter,J,t0 --bounds diameter=13:22 --json
  STDOUT "\"status\": \"not_determined\", \"dof\": 57, ")
# A bound that fixes a parameter says so, not that the rows ask for a value beyond it.
vdfhost_case(fit-fixed-by-bounds EXIT 0 ARGS fit ${KV4} ${fitdata}/kv4-pooled.csv --fit J,t0 --bounds J=0.6:0.6
  STDOUT "\nfinding: delayParameter \\(J\\) is fixed at 0.6 by its bounds: without a standard error\n")

# Every row out with its fit, in the input's notation; a chart of both views.
vdfhost_case(fit-residuals EXIT 0 ARGS fit ${KV4} ${fitdata}/kv4-pooled.csv --fit J,t0 -o ${out}/fit-residuals.csv --plot ${out}/fit-chart.svg
  OUTPUT ${out}/fit-residuals.csv
  OUTPUT_MATCHES "^junction,diameter,volume,observed,fitted,residual,status,reason\n"
                 "\nK1,14,495.6013370472827,9.268944275285637,[0-9.]+,-?[0-9.e-]+,ok,\n")
add_test(NAME fit.residuals-checked
         COMMAND /usr/bin/python3 ${fits}/check_residuals.py ${fitdata}/kv4-pooled.csv
                 ${out}/fit-residuals.csv ${out}/fit-chart.svg)
set_tests_properties(fit.residuals-checked PROPERTIES DEPENDS vdfhost.fit-residuals)
add_test(NAME fit.chart-faults COMMAND /usr/bin/python3 ${fits}/check_residuals.py --faults)
set_tests_properties(fit.chart-faults PROPERTIES PASS_REGULAR_EXPRESSION "6 of 6 faults found\n")

# Bad files: one line naming the file, line and column; exit 2; no file left behind.
foreach(bad
    "no-observed|no-observed.csv|'[^']*no-observed.csv' line 1: no column 'observed' \\(the observed impedance\\); the columns are 'junction', 'diameter', 'volume', 'delay' \\(name it with --observed COLUMN\\)\n$"
    "text|text-observed.csv|'[^']*text-observed.csv' line 3, column 'observed': 'n/a' is not a number"
    "one-row|one-row.csv|'[^']*one-row.csv' line 2, column 'observed': 1 row of observations for 2 parameters: a fit needs at least as many rows as parameters\n$"
    "out-of-range|out-of-range.csv|'[^']*out-of-range.csv' line 2, column 'diameter': no row can be used \\(line 2: out_of_range, diameter 41 outside 13 to 40; line 3: out_of_range, diameter 12 outside 13 to 40; line 4: out_of_range, diameter 50 outside 13 to 40\\)\n$")
  vdfhost_fields("${bad}" tag file message)
  vdfhost_case(fit-bad-${tag} EXIT 2 ARGS fit ${KV4} ${fitdata}/${file} --fit J,t0 -o ${out}/fit-bad-${tag}/out.csv --plot ${out}/fit-bad-${tag}/fit.svg
    WORKDIR ${out}/fit-bad-${tag} STDERR "^vdfhost: ${message}" DIR_HOLDS)
endforeach()
# The fit reads its table with the table's reader: a workbook is named as table names it.
vdfhost_case(fit-bad-workbook EXIT 2 ARGS fit ${KV4} ${data}/table/workbook.csv --fit J,t0
  STDERR "^vdfhost: '[^']*workbook.csv' is an Excel workbook \\(.xlsx\\), not a CSV table: save it as CSV \\(semicolon-separated\\) first\n$")
# No fit runs unbounded, and bounds stay within the domain.
vdfhost_case(fit-bad-range-too-long EXIT 2 ARGS fit ${Akc} ${fitdata}/akcelik-q.csv --fit Q,t0 --bounds Q=1:5000
  STDERR "^vdfhost: '[^']*akcelik-q.csv': integerValue \\(Q\\): 5000 values from 1 to 5000 over 60 rows is more than a fit searches \\(at most 1000 values and 2e\\+07 values times rows\\); narrow the range\n$")
vdfhost_case(fit-bad-bounds EXIT 2 ARGS fit ${KV4} ${fitdata}/akcelik-q.csv --fit diameter,J --bounds diameter=10:50
  STDERR "^vdfhost: --bounds diameter=10:50: outside diameter's domain \\(13 to 40\\)\n$")
vdfhost_case(fit-bad-name EXIT 2 ARGS fit ${KV4} ${fitdata}/kv4-pooled.csv --fit J,capacity
  STDERR "^vdfhost: --fit 'capacity': not an argument KV_4armig reads \\(volume \\(volume\\), integerValue \\(diameter\\), ")
vdfhost_case(fit-bad-fitted-column EXIT 2 ARGS fit ${KV4} ${fitdata}/kv4-pooled.csv --fit diameter,J
  STDERR "^vdfhost: '[^']*kv4-pooled.csv' line 1, column 'diameter': it gives integerValue, which --fit fits; drop the column or the --fit\n$")

# Rows that cannot be used are counted, and named in the residuals; the others are fitted.
vdfhost_case(fit-rows-left-out EXIT 0 ARGS fit ${KV4} ${fitdata}/some-left-out.csv --fit J,t0 -o ${out}/fit-left-out.csv
  STDOUT "\nRMSE [0-9.]+ s, R\\^2 [0-9.]+, rows used 10 of 12\nfinding: 2 rows left out: 10 of 12 used\n"
         "\nfinding: 12 rows of 2 junctions \\(column 'junction'\\): the intervals assume independent rows; --cluster junction makes them robust to what a junction's rows share\n$"
  OUTPUT ${out}/fit-left-out.csv
  OUTPUT_MATCHES "\nK9,41,900.5,12.5,1e\\+11,,out_of_range,\"left out: out_of_range, diameter 41 outside 13 to 40\"\n"
                 "\nK9,20,950,nan,[0-9.]+,,ok,left out: observed is nan\n$")

# The loss, its scale and the intervals: each refused as typed, naming the option.
foreach(bad "loss;l1;--loss 'l1': not a loss: linear, soft_l1, huber or cauchy"
            "f-scale;0;--f-scale '0': the loss's scale is a number above 0"
            "f-scale;-inf;--f-scale '-inf': the loss's scale is a number above 0"
            "intervals;bootstrap;--intervals 'bootstrap': not a kind of interval: wald or profile")
  list(GET bad 0 option)
  list(GET bad 1 value)
  list(GET bad 2 said)
  vdfhost_case(fit-bad-${option}-${value} EXIT 2 ARGS fit ${KV4} ${fitdata}/kv4-pooled.csv --fit J,t0 --${option} ${value}
    STDERR "^vdfhost: ${said}\n$")
endforeach()
# Profile and bootstrap intervals are two answers to one question: asked together, refused.
vdfhost_case(fit-profile-and-bootstrap EXIT 2 ARGS fit ${KV4} ${fitdata}/kv4-pooled.csv --fit J,t0
  --intervals profile --bootstrap 20
  STDERR "^vdfhost: '[^']*kv4-pooled.csv': --intervals profile and --bootstrap 20 ask for two kinds of intervals: ask for one\n$")
# Each number to the digits its standard error supports (two of the standard error's); the
# profile's intervals said in the header; a robust loss said after RMSE.
vdfhost_case(fit-readable EXIT 0 ARGS fit ${KV4} ${fitdata}/kv4-pooled.csv --fit J,t0 --intervals profile
  STDOUT "^parameter +estimate +std\\. error +95% interval \\(profile\\)\nJ \\(delayParameter\\) +0\\.[0-9][0-9][0-9] +0\\.0[1-9][0-9] +0\\.[0-9][0-9][0-9] to 0\\.[0-9][0-9][0-9]\nt0 \\(baseTime\\) +[0-9]\\.[0-9][0-9] +0\\.[1-9][0-9] +[0-9]\\.[0-9][0-9] to [0-9]\\.[0-9][0-9]\n")
vdfhost_case(fit-loss-said EXIT 0 ARGS fit ${KV4} ${fitdata}/kv4-outliers.csv --fit J,t0 --loss huber --f-scale 2
  STDOUT "\nloss huber, f_scale 2 s\n")
