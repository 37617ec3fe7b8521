# vdfhost compare, as a user runs it. Included from CMakeLists.txt.

# --- compare: two builds of one plug-in ------------------------------------------------------
vdfhost_case(compare-itself EXIT 0 ARGS compare ${KV4} ${KV4}
  STDOUT "^compare KV_4armig: [^\n]* \\(${native_kind}\\): 10000000 calls, all identical\n$")
vdfhost_case(compare-calls EXIT 0 ARGS compare ${RvL3} ${RvL3} --calls 20000 STDOUT ": 20000 calls, all identical")
vdfhost_case(compare-two-plugins EXIT 2 ARGS compare ${KV4} ${KV3}
  STDERR "is KV_4armig \\(Kreisverkehr_4armig\\), [^\n]* is KV_3armig \\(Kreisverkehr_3armig\\): compare takes two builds of one plug-in")
vdfhost_case(compare-not-a-plugin EXIT 2 ARGS compare ${KV4} ${data}/not-a-library.txt STDERR "not-a-library.txt' is not a library")
vdfhost_case(compare-bad-calls EXIT 2 ARGS compare ${KV4} ${KV4} --calls 0 STDERR "--calls: '0' is not a positive number")
foreach(fake ${vdfhost_fakes})
  vdfhost_unpack_fake(${fake})
  if(NOT native)
    vdfhost_case(compare-other-bitness-${tag} EXIT 2 ARGS compare ${KV4} ${data}/fake-${tag}.${ext}
      STDERR "fake-${tag}.${ext}' is a ${bits} ${os} [^,]*, not a ${native_kind}: compare takes two files of one bitness; for another bitness write a golden file")
  endif()
endforeach()

