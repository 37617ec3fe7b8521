# Checks what vdfhost info said of each plug-in file about the file itself: its SHA-256 as CMake's
# own SHA-256 computes it and, for a Windows DLL, the version resource the build gave it (the
# version, and the description and file name from the plug-in list).
#
#   cmake -DINFO=<vdfhost info's output> -DFILES=<plug-in>|... -DLIST=plugins.json
#         -DVERSION=X.Y.Z -DWINDOWS=ON|OFF -P check_info_facts.cmake
file(READ ${INFO} info)
string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "\r" "" info "${info}")
file(READ ${LIST} plugins)
string(JSON count LENGTH "${plugins}" plugins)
math(EXPR last "${count} - 1")
set(failures "")
foreach(path IN LISTS FILES)
  get_filename_component(name ${path} NAME)
  get_filename_component(stem ${path} NAME_WE)
  string(FIND "${info}" "${path}\n" at)
  if(at EQUAL -1)
    string(APPEND failures "${path}: not described\n")
    continue()
  endif()
  string(SUBSTRING "${info}" ${at} -1 block)
  string(REGEX REPLACE "^[^\n]*\n((  [^\n]*\n)*).*" "\\1" block "${block}")
  file(SHA256 ${path} digest)
  set(want "  sha256             ${digest}\n")
  if(WINDOWS)
    foreach(i RANGE ${last})
      string(JSON project GET "${plugins}" plugins ${i} project)
      set(output TalvoVDF_${project})
      if(stem STREQUAL output OR stem STREQUAL "${output}x64")
        string(JSON id GET "${plugins}" plugins ${i} id)
        string(JSON description GET "${plugins}" plugins ${i} description)
      endif()
    endforeach()
    string(REGEX REPLACE "^([0-9]+)[.]([0-9]+)[.]([0-9]+)$" "\\1.\\2.\\3.0" numbers ${VERSION})
    string(APPEND want "  FILEVERSION        ${numbers}\n"
                       "  FileDescription    ${description}, ${id}\n"
                       "  FileVersion        ${VERSION}\n"
                       "  InternalName       ${stem}\n"
                       "  OriginalFilename   ${name}\n")
  endif()
  string(FIND "${block}" "${want}" found)
  if(found EQUAL -1)
    string(APPEND failures "${path}: wanted\n${want}got\n${block}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
