# Writes python/talvo_vdf/_version.py, the Python package's form of the project version, from the
# one place the version is written: project() in CMakeLists.txt.
#
#   cmake -P cmake/python-version.cmake                  writes it
#   cmake -DCHECK=ON [-DWANT=X.Y.Z] -P cmake/python-version.cmake
#                                                        fails unless it is current (and, with
#                                                        WANT, unless the version is X.Y.Z)
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(file ${root}/python/talvo_vdf/_version.py)

file(READ ${root}/CMakeLists.txt lists)
if(NOT lists MATCHES "\nproject\\(TalvoVDF VERSION ([0-9]+\\.[0-9]+\\.[0-9]+)[ )]")
  message(FATAL_ERROR "CMakeLists.txt: no project(TalvoVDF VERSION X.Y.Z ...)")
endif()
set(version ${CMAKE_MATCH_1})
if(DEFINED WANT AND NOT version STREQUAL WANT)
  message(FATAL_ERROR "CMakeLists.txt: version ${version}, wanted ${WANT}")
endif()

set(content "# Written by cmake/python-version.cmake from project() in CMakeLists.txt; do not edit.
__version__ = \"${version}\"
")
if(CHECK)
  if(EXISTS ${file})
    file(READ ${file} old)
  else()
    set(old "(missing)")
  endif()
  if(NOT old STREQUAL content)
    message(FATAL_ERROR "${file} is not current (version ${version}): "
                        "run cmake -P cmake/python-version.cmake\n${old}")
  endif()
  message(STATUS "${file}: ${version}")
else()
  file(WRITE ${file} "${content}")
endif()
