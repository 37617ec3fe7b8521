# vdfhost info, as a user runs it. Included from CMakeLists.txt.

vdfhost_case(info-all EXIT 0 ARGS info ${KV4} ${KV3} ${Akc} ${RvL3} ${RvL4}
  STDOUT "identifier +KV_4armig\n +name +Kreisverkehr_4armig\n"
         "identifier +KV_3armig\n +name +Kreisverkehr_3armig\n"
         "identifier +Akcelik_ZWert3\n +name +Akcelik_ZWert3\n"
         "identifier +RvL_3armig\n +name +RvL_3armig\n"
         "identifier +RvL_4armig\n +name +RvL_4armig\n +interface version +1\n +IsThreadSafe +true\n +DependsOnTSys +false\n +build +${native_kind}\n +exports +Calc DependsOnTSys Destroy GetID GetInterfaceVersion GetName Init IsThreadSafe SetTsysInfo")

# Files this build cannot load: the header says what they are and which vdfhost loads them.
foreach(fake ${vdfhost_fakes})
  vdfhost_unpack_fake(${fake})
  if(native)
    # Its own kind, but only a header: refused before the platform loader sees it.
    vdfhost_case(info-broken-${tag} EXIT 2 ARGS info ${data}/fake-${tag}.${ext}
      STDERR "^vdfhost: '[^\n]*fake-${tag}.${ext}' is truncated or damaged: [^\n]+\n$")
  else()
    vdfhost_case(info-foreign-${tag} EXIT 2 ARGS info ${data}/fake-${tag}.${ext}
      STDERR "'[^\n]*fake-${tag}.${ext}' is a ${bits} ${os} [^:]+: use the ${bits} ${os} vdfhost")
  endif()
endforeach()
vdfhost_case(info-other-processor EXIT 2 ARGS info ${data}/fake-arm64.so
  STDERR "is a Linux binary for another processor, not a library")
vdfhost_case(info-missing-file EXIT 2 ARGS info ${out}/no-such-plugin.dll
  STDERR "cannot read '[^\n]*no-such-plugin.dll': ")
vdfhost_case(info-not-a-library EXIT 2 ARGS info ${data}/not-a-library.txt
  STDERR "not-a-library.txt' is not a library")
vdfhost_case(info-missing-export EXIT 2 ARGS info $<TARGET_FILE:vdfhost_incomplete_plugin>
  STDERR "does not export SetTsysInfo")

# What each file is: its SHA-256 and, for a DLL, its version resource.
vdfhost_case(info-file-facts EXIT 0 ARGS info ${KV4} ${KV3} ${Akc} ${RvL3} ${RvL4}
  STDOUT_FILE ${out}/info-file-facts.txt
  POST ${CMAKE_COMMAND} -DINFO=${out}/info-file-facts.txt "-DFILES=${KV4}|${KV3}|${Akc}|${RvL3}|${RvL4}"
       -DLIST=${PROJECT_SOURCE_DIR}/plugins/plugins.json -DVERSION=${PROJECT_VERSION}
       -DWINDOWS=${WIN32} -P ${CMAKE_CURRENT_SOURCE_DIR}/check_info_facts.cmake)

# Programs are no plug-ins: vdfhost itself (a position-independent program with a program
# interpreter on Linux, a PE file without the DLL flag on Windows), a system program and, on
# Linux, a static position-independent program, which only its DF_1_PIE flag tells.
set(programs "self|$<TARGET_FILE:vdfhost>|${TALVO_BITS}-bit ${native_os}"
             "system|/bin/ls|64-bit Linux")
if(NOT WIN32)
  list(APPEND programs "static-pie|$<TARGET_FILE:vdfhost_static_pie>|${TALVO_BITS}-bit Linux")
endif()
foreach(program IN LISTS programs)
  vdfhost_fields("${program}" tag file kind)
  vdfhost_case(info-program-${tag} EXIT 2 ARGS info ${file}
    STDERR "^vdfhost: '[^\n]*' is a ${kind} program, not a plug-in\n$")
endforeach()

# A plug-in whose identity is a null pointer is refused, naming the export.
foreach(which GetID|id GetName|name)
  vdfhost_fields("${which}" export lower)
  vdfhost_case(info-null-${lower} EXIT 2 ARGS info $<TARGET_FILE:vdfhost_null_${lower}>
    STDERR "^vdfhost: '[^\n]*null_${lower}[^\n]*': ${export} returned a null pointer\n$")
endforeach()

# The file named is the file loaded. With vdfhost beside a planted library of the same name (the
# Akcelik one renamed), a bare name loads the one in the current folder; Windows's loader would
# take the program's folder first if given the bare name.
set(planted ${out}/planted)
set(rvl3_name $<TARGET_FILE_NAME:RvL_3armig>)
set(vdfhost_name $<TARGET_FILE_NAME:vdfhost>)
vdfhost_case(info-bare-name-is-current-folder EXIT 0 WORKDIR ${planted}
  PROGRAM ${planted}/bin/${vdfhost_name}
  COPY $<TARGET_FILE:vdfhost> ${planted}/bin/${vdfhost_name} ${Akc} ${planted}/bin/${rvl3_name}
       ${RvL3} ${planted}/${rvl3_name}
  ARGS info ${rvl3_name}
  STDOUT "^${rvl3_name}\n  identifier +RvL_3armig\n")

# Paths as users have them: a folder of non-ASCII name, in and out as UTF-8 (one folder per
# case, so that parallel runs do not copy over each other).
set(umlaut "${out}/Projekte Müller/Knoten")
vdfhost_case(info-non-ascii-folder EXIT 0 COPY ${RvL3} "${umlaut}/info/${rvl3_name}"
  ARGS info "${umlaut}/info/${rvl3_name}"
  STDOUT "/Projekte Müller/Knoten/info/[^\n]*\n  identifier +RvL_3armig\n")
vdfhost_case(plot-into-non-ascii-folder EXIT 0 COPY ${RvL3} "${umlaut}/plot/${rvl3_name}"
  ARGS plot "${umlaut}/plot/${rvl3_name}" --volume 0:1000 -o "${umlaut}/plot/Kurve für Müller.svg"
  OUTPUT "${umlaut}/plot/Kurve für Müller.svg" OUTPUT_MATCHES "RvL_3armig")
# The input is recognised by its identity under such a name too, and left as it was.
vdfhost_case(table-over-non-ascii-input EXIT 2
  COPY ${PROJECT_SOURCE_DIR}/docs/examples/roundabouts.csv "${umlaut}/table/Knoten.csv"
  ARGS table ${KV4} "${umlaut}/table/Knoten.csv" -o "${umlaut}/table/Knoten.csv"
  STDERR "will not write '[^\n]*/Projekte Müller/Knoten/table/Knoten.csv': it is the input"
  UNCHANGED "${umlaut}/table/Knoten.csv")

# The same path on a Windows console, where text goes out in UTF-16.
if(WIN32)
  add_test(NAME vdfhost.info-console-non-ascii
           COMMAND ${CMAKE_COMMAND} "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   "-DPROGRAM=$<TARGET_FILE:vdfhost>" "-DPLUGIN=${umlaut}/info/${rvl3_name}"
                   "-DEXPECT=Projekte Müller/Knoten/info/${rvl3_name}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/console.cmake)
  # The copy the non-ASCII case above makes.
  set_tests_properties(vdfhost.info-console-non-ascii PROPERTIES DEPENDS vdfhost.info-non-ascii-folder)
endif()
