# vdfhost check-sums, as a user runs it on a folder and a SHA256SUMS list. Included from
# CMakeLists.txt.
#
# The files: the three messages of the Secure Hash Standard's examples with the digests it gives,
# and texts whose lengths straddle SHA-256's 64-byte blocks and the 56 bytes after which the
# length moves to a block of its own, with the digests of CMake's own SHA-256.
set(sums ${out}/check-sums)
file(REMOVE_RECURSE ${sums})
set(standard
  "abc|ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
  "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq|248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"
  "|e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855")
set(list "")
set(upper "") # the same with upper-case digits and Windows line ends, as an editor may leave it
set(k 0)
foreach(entry IN LISTS standard)
  vdfhost_fields("${entry}" text digest)
  file(WRITE ${sums}/standard-${k}.txt "${text}")
  string(APPEND list "${digest}  standard-${k}.txt\n")
  string(TOUPPER ${digest} digest)
  string(APPEND upper "${digest}  standard-${k}.txt\r\n")
  math(EXPR k "${k} + 1")
endforeach()
# One million times 'a', the standard's third example.
string(REPEAT "a" 1000000 text)
file(WRITE ${sums}/standard-million-a.txt "${text}")
string(APPEND list "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0 *standard-million-a.txt\n")
string(APPEND upper "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0 *standard-million-a.txt\r\n")
string(REPEAT "0123456789abcdef" 4200 text)
foreach(n 1 55 56 57 63 64 65 119 120 127 128 129 65535 65536 65537)
  string(SUBSTRING "${text}" 0 ${n} part)
  file(WRITE ${sums}/sub/length-${n}.txt "${part}")
  file(SHA256 ${sums}/sub/length-${n}.txt digest)
  string(APPEND list "${digest}  sub/length-${n}.txt\n")
  string(TOUPPER ${digest} digest)
  string(APPEND upper "${digest}  sub/length-${n}.txt\r\n")
endforeach()
file(WRITE ${sums}/SHA256SUMS "${list}")

vdfhost_case(check-sums-all-ok EXIT 0 ARGS check-sums ${sums}/SHA256SUMS
  STDOUT "OK +standard-0.txt\n" "OK +standard-1.txt\n" "OK +standard-2.txt\n"
         "OK +standard-million-a.txt\n" "OK +sub/length-56.txt\n" "OK +sub/length-65537.txt\n"
         "check-sums: 19 OK, 0 FAILED, 0 MISSING of 19 in ")
file(WRITE ${sums}/upper.sums "${upper}")
vdfhost_case(check-sums-upper-case-crlf EXIT 0 ARGS check-sums ${sums}/upper.sums
  STDOUT "check-sums: 19 OK, 0 FAILED, 0 MISSING of 19")

# "abc" listed with the last digit changed; a file not there, with and without --ignore-missing.
file(WRITE ${sums}/changed.sums
  "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae  standard-0.txt\n"
  "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  standard-2.txt\n")
vdfhost_case(check-sums-changed EXIT 1 ARGS check-sums ${sums}/changed.sums
  STDOUT "FAILED +standard-0.txt: sha256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad, listed ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ae [(]line 1[)]\n"
         "OK +standard-2.txt\n" "check-sums: 1 OK, 1 FAILED, 0 MISSING of 2")
file(WRITE ${sums}/missing.sums
  "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  standard-2.txt\n"
  "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  not-here.dll\n")
vdfhost_case(check-sums-missing EXIT 1 ARGS check-sums ${sums}/missing.sums
  STDOUT "MISSING +not-here.dll: cannot read '[^\n]*not-here.dll'" "1 OK, 0 FAILED, 1 MISSING of 2")
vdfhost_case(check-sums-ignore-missing EXIT 0 ARGS check-sums --ignore-missing ${sums}/missing.sums
  STDOUT "OK +standard-2.txt\ncheck-sums: 1 OK, 0 FAILED, 1 missing [(]passed over[)] of 2"
  STDOUT_NOT "not-here")
file(WRITE ${sums}/none-here.sums
  "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  not-here.dll\n")
vdfhost_case(check-sums-ignore-missing-none-there EXIT 1
  ARGS check-sums --ignore-missing ${sums}/none-here.sums STDOUT "0 OK, 0 FAILED, 1 missing")

# Mistakes: exit status 2, one line naming the list, the line and the text.
foreach(bad
    "short|e3b0c442  standard-2.txt|line 1: not '<64 hex digits>  <file>'"
    "not-hex|g3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  standard-2.txt|line 1: not '<64"
    "one-space|e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 standard-2.txt|line 1: not '<64"
    "absolute|e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  /etc/passwd|line 1: '/etc/passwd' is not a file in the list's folder"
    "parent|e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  sub/../../x.dll|'sub/../../x.dll' is not a file in the list's folder"
    "drive|e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  C:x.dll|'C:x.dll' is not a file"
    "empty||lists no file")
  vdfhost_fields("${bad}" name line message)
  file(WRITE ${sums}/${name}.sums "${line}\n")
  vdfhost_case(check-sums-bad-${name} EXIT 2 ARGS check-sums ${sums}/${name}.sums
    STDERR "${name}.sums'[^\n]*${message}")
endforeach()
vdfhost_case(check-sums-no-list EXIT 2 ARGS check-sums ${sums}/no-such.sums
  STDERR "cannot read '[^\n]*no-such.sums'")

# Names that are there but no readable file: UNREADABLE, never MISSING, never opened so that it
# could block, and not passed over by --ignore-missing. A directory on every target; on Linux a
# FIFO (no writer ever opens it), a device and a loop of symbolic links.
set(empty_digest e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855)
set(not_files "sub|a directory, not a file")
if(NOT WIN32)
  file(CREATE_LINK /dev/zero ${sums}/zero.bin SYMBOLIC)
  file(REMOVE ${sums}/loop.bin)
  file(CREATE_LINK loop.bin ${sums}/loop.bin SYMBOLIC)
  file(REMOVE ${sums}/pipe.fifo)
  execute_process(COMMAND mkfifo ${sums}/pipe.fifo RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "cannot make the FIFO ${sums}/pipe.fifo")
  endif()
  list(APPEND not_files "pipe.fifo|a FIFO, not a file" "zero.bin|a device, not a file"
       "loop.bin|cannot read '[^\n]*loop.bin': [^\n]+")
endif()
foreach(entry IN LISTS not_files)
  vdfhost_fields("${entry}" name reason)
  string(MAKE_C_IDENTIFIER "${name}" tag)
  file(WRITE ${sums}/${tag}.sums "${empty_digest}  standard-2.txt\n${empty_digest}  ${name}\n")
  foreach(flag "" --ignore-missing)
    vdfhost_case(check-sums-unreadable-${tag}${flag} EXIT 1
      ARGS check-sums ${flag} ${sums}/${tag}.sums
      STDOUT "OK +standard-2.txt\n" "UNREADABLE ${name}: [^\n]*${reason}\n"
             "check-sums: 1 OK, 0 FAILED, 1 UNREADABLE, 0 (MISSING|missing [(]passed over[)]) of 2")
  endforeach()
endforeach()

# A folder and a file of non-ASCII names.
set(umlaut_sums "${sums}/Projekte Müller")
file(WRITE "${umlaut_sums}/Bücher.txt" "abc")
file(WRITE "${umlaut_sums}/SHA256SUMS"
  "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  Bücher.txt\n")
vdfhost_case(check-sums-non-ascii EXIT 0 ARGS check-sums "${umlaut_sums}/SHA256SUMS"
  STDOUT "OK +Bücher.txt\ncheck-sums: 1 OK, 0 FAILED, 0 MISSING of 1 in '[^\n]*/Projekte Müller/SHA256SUMS'")
