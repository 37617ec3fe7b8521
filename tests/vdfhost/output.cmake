# Where commands write: an output that is one of the inputs is refused before anything is
# written, a failed write is one line and exit status 2 and leaves the old file (or none) and
# no temporary file, a completed one replaces the old file. Included from CMakeLists.txt.

# The same file as the plug-in, under its own name, another spelling and a second (hard) link.
foreach(spelling same:p.so dot:./p.so link:link.so)
  string(REPLACE ":" ";" s ${spelling})
  list(GET s 0 tag)
  list(GET s 1 name)
  set(work ${out}/refuse-${tag})
  vdfhost_case(output-is-plugin-${tag} EXIT 2 ARGS golden ${work}/p.so -o ${work}/${name}
    WORKDIR ${work} COPY ${RvL4} ${work}/p.so HARDLINK ${work}/p.so ${work}/link.so
    STDERR "^vdfhost: will not write '[^\n]*/${name}': it is the input '[^\n]*/p.so'\n$"
    UNCHANGED ${work}/p.so DIR_HOLDS p.so link.so)
endforeach()
set(work ${out}/refuse-plot)
vdfhost_case(output-is-second-plugin EXIT 2 ARGS plot ${work}/a.so ${work}/b.so --volume 0:1 -o ${work}/b.so
  WORKDIR ${work} COPY ${RvL3} ${work}/a.so ${RvL4} ${work}/b.so
  STDERR "will not write '[^\n]*/b.so': it is the input" UNCHANGED ${work}/a.so ${work}/b.so
  DIR_HOLDS a.so b.so)
set(work ${out}/refuse-sweep)
vdfhost_case(output-is-plugin-sweep EXIT 2 ARGS sweep ${work}/p.so --volume 0:1:1 -o ${work}/p.so
  WORKDIR ${work} COPY ${RvL4} ${work}/p.so
  STDERR "will not write '[^\n]*/p.so': it is the input" UNCHANGED ${work}/p.so DIR_HOLDS p.so)

# A complete write replaces the old file and leaves nothing else behind.
set(work ${out}/replace)
vdfhost_case(output-replaces EXIT 0 ARGS golden ${RvL4} -o ${work}/t.golden
  WORKDIR ${work} COPY ${data}/kv_3armig.golden ${work}/t.golden
  OUTPUT ${work}/t.golden OUTPUT_MATCHES "^vdfhost golden 2\nid RvL_4armig\n" DIR_HOLDS t.golden)
set(work ${out}/into-directory)
vdfhost_case(output-is-directory EXIT 2 ARGS sweep ${RvL4} --volume 0:1:1 -o ${work}/d
  WORKDIR ${work} COPY ${data}/not-a-library.txt ${work}/d/keep.txt
  STDERR "^vdfhost: cannot write '[^\n]*/d': " DIR_HOLDS d)
# A read-only file is refused and stays as it was.
set(work ${out}/read-only)
vdfhost_case(output-read-only EXIT 2 ARGS golden ${RvL4} -o ${work}/t.golden
  WORKDIR ${work} COPY ${data}/kv_3armig.golden ${work}/t.golden READ_ONLY ${work}/t.golden
  STDERR "^vdfhost: will not write '[^\n]*/t.golden': it is read-only\n$"
  UNCHANGED ${work}/t.golden DIR_HOLDS t.golden)
# The temporary file a killed run left (its process has ended) is removed by the next run for
# the same file; a name that only looks like one stays.
if(WIN32)
  set(stale .t.golden.99999999-1.tmp)
else()
  set(stale .t.golden.99999999.a1B2c3)
endif()
set(work ${out}/stale-temporary)
vdfhost_case(output-removes-stale-temporary EXIT 0 ARGS golden ${RvL4} -o ${work}/t.golden
  WORKDIR ${work} COPY ${data}/kv_3armig.golden ${work}/${stale} ${data}/kv_3armig.golden ${work}/.t.golden.notes
  OUTPUT ${work}/t.golden OUTPUT_MATCHES "^vdfhost golden 2\nid RvL_4armig\n" DIR_HOLDS .t.golden.notes t.golden)

if(WIN32)
  # NUL is written as it is, not replaced by a file of that name.
  set(work ${out}/nul)
  vdfhost_case(output-nul EXIT 0 ARGS golden ${RvL4} -o NUL WORKDIR ${work} DIR_HOLDS)
else()
  # Through a symbolic link: the file it names gets the table, the link stays a link (a Linux
  # link is a plain file to Windows programs under Wine).
  set(work ${out}/through-link)
  vdfhost_case(output-through-symlink EXIT 0 ARGS golden ${RvL4} -o ${work}/link.golden
    WORKDIR ${work} COPY ${data}/kv_3armig.golden ${work}/t.golden SYMLINK t.golden ${work}/link.golden
    OUTPUT ${work}/t.golden OUTPUT_MATCHES "^vdfhost golden 2\nid RvL_4armig\n" DIR_HOLDS link.golden t.golden)
  # Standard output on a full device: every command that writes it says so.
  foreach(run "info;${RvL4}" "calc;${RvL4}" "sweep;${RvL4};--volume;0:1:1" "check;${RvL4};--volume;0:1"
              "verify;${RvL4};${out}/rvl_4armig-format1.golden")
    list(GET run 0 command)
    vdfhost_case(full-stdout-${command} EXIT 2 ARGS ${run} STDOUT_FILE /dev/full
      STDERR "^vdfhost: cannot write standard output: No space left on device\n$")
  endforeach()
  set_tests_properties(vdfhost.full-stdout-verify PROPERTIES FIXTURES_REQUIRED vdfhost_stored_golden)
  # A device is written in place, not replaced.
  vdfhost_case(full-device EXIT 2 ARGS golden ${RvL4} -o /dev/full
    STDERR "^vdfhost: cannot write '/dev/full': No space left on device\n$")
  # A write that fails half-way (a file size limit of 64 blocks; the table is larger): the old
  # file stays as it was and no temporary file is left.
  set(work ${out}/too-large)
  vdfhost_case(output-fails-half-way EXIT 2 ARGS golden ${KV3} -o ${work}/t.golden
    WORKDIR ${work} COPY ${data}/kv_3armig.golden ${work}/t.golden FILE_SIZE_LIMIT 64
    STDERR "^vdfhost: cannot write '[^\n]*/t.golden': File too large\n$"
    UNCHANGED ${work}/t.golden DIR_HOLDS t.golden)
  set(work ${out}/too-large-new)
  vdfhost_case(output-fails-half-way-new EXIT 2 ARGS golden ${KV3} -o ${work}/t.golden
    WORKDIR ${work} FILE_SIZE_LIMIT 64 STDERR "File too large" DIR_HOLDS)
endif()
