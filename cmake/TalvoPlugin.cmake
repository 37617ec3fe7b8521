# talvo_plugins()
#
# Declares every plug-in of the list plugins/plugins.json with talvo_plugin(): its project, its
# identity, its body in its folder and its compile definitions.
#
# talvo_plugin(<project> ID <identifier> NAME <display name> [DESCRIPTION <text>]
#              SOURCES <body>... [DEFINITIONS ...] [OPTIONS <compile option>...]
#              [TARGET <target> OUTPUT_NAME <file name>])
#
# Declares the plug-in <project>: its Calc body, the frame's other eight exports with the given
# identity, and the frame's exponential, built as TalvoVDF_<project> (32-bit) or
# TalvoVDF_<project>x64 (64-bit), with the platform's extension and no prefix. A DLL's version
# resource describes it as "<text>, <identifier>". The export table
# is common/exports.def: given to the linker as it stands on Windows, turned into a version script
# with `local: *` on ELF targets, so that nothing else is exported.

set(TALVO_EXPORTS_DEF ${CMAKE_CURRENT_LIST_DIR}/../common/exports.def)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TALVO_EXPORTS_DEF})

file(STRINGS ${TALVO_EXPORTS_DEF} _talvo_export_lines REGEX "^[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+@[0-9]+")
set(TALVO_EXPORT_NAMES "")
foreach(_line IN LISTS _talvo_export_lines)
  string(REGEX REPLACE "^[ \t]+([A-Za-z0-9_]+).*" "\\1" _name "${_line}")
  list(APPEND TALVO_EXPORT_NAMES ${_name})
endforeach()
list(LENGTH TALVO_EXPORT_NAMES _count)
if(NOT _count EQUAL 9)
  message(FATAL_ERROR "exports.def must list the nine exports, found: ${TALVO_EXPORT_NAMES}")
endif()
list(JOIN TALVO_EXPORT_NAMES ";\n    " _globals)
set(TALVO_VERSION_SCRIPT ${CMAKE_BINARY_DIR}/exports.map)
file(CONFIGURE OUTPUT ${TALVO_VERSION_SCRIPT}
     CONTENT "{\n  global:\n    ${_globals};\n  local: *;\n};\n")

# talvo_plugin_code_of(<target> MODULE|OBJECT ID <identifier> NAME <display name>
#                      SOURCES <body>... [DEFINITIONS ...] [OPTIONS <compile option>...]):
# the library <target> with what every build of a plug-in compiles, natively (talvo_plugin) and
# for WebAssembly (wasm/CMakeLists.txt): its body, the frame's other eight exports with the given
# identity and the frame's exponential, with the arithmetic flags of every target.
function(talvo_plugin_code_of target type)
  cmake_parse_arguments(PARSE_ARGV 2 P "" "ID;NAME" "SOURCES;DEFINITIONS;OPTIONS")
  add_library(${target} ${type} ${P_SOURCES} ${PROJECT_SOURCE_DIR}/common/frame.cpp)
  target_link_libraries(${target} PRIVATE talvo_frame talvo_plugin_code)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/common)
  target_compile_definitions(${target} PRIVATE
    TALVO_PLUGIN_ID=${P_ID} TALVO_PLUGIN_NAME=${P_NAME} ${P_DEFINITIONS})
  target_compile_options(${target} PRIVATE ${P_OPTIONS})
endfunction()

function(talvo_plugin project)
  cmake_parse_arguments(PARSE_ARGV 1 P "" "ID;NAME;DESCRIPTION;TARGET;OUTPUT_NAME" "SOURCES;DEFINITIONS;OPTIONS")
  # TARGET and OUTPUT_NAME make a test-only build of the plug-in under another target and file
  # name (tests/drift/): not in the list of plug-ins, not installed.
  if(NOT P_TARGET)
    set(P_TARGET ${project})
    set(P_OUTPUT_NAME TalvoVDF_${project}${TALVO_ARCH_SUFFIX})
  endif()
  set(target ${P_TARGET})
  talvo_plugin_code_of(${target} MODULE ID ${P_ID} NAME ${P_NAME} SOURCES ${P_SOURCES}
                       DEFINITIONS ${P_DEFINITIONS} OPTIONS ${P_OPTIONS})
  talvo_warnings(${target})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${P_OUTPUT_NAME}
    CXX_VISIBILITY_PRESET hidden)
  if(P_DESCRIPTION)
    talvo_version_resource(${target} "${P_DESCRIPTION}, ${P_ID}")
  endif()

  if(WIN32)
    target_sources(${target} PRIVATE ${TALVO_EXPORTS_DEF})
    if(MINGW)
      # Nothing but KERNEL32.dll and msvcrt.dll may be imported: no libgcc, libstdc++ or
      # winpthread DLL exists on a modeller's machine.
      target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    endif()
  else()
    target_link_options(${target} PRIVATE
      -Wl,--version-script=${TALVO_VERSION_SCRIPT} -Wl,--as-needed -Wl,-z,defs -static-libgcc)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TALVO_VERSION_SCRIPT})
  endif()

  if(target STREQUAL project)
    set_property(GLOBAL APPEND PROPERTY TALVO_PLUGINS ${target})
    install(TARGETS ${target} LIBRARY DESTINATION . COMPONENT plugins)
  endif()
endfunction()

set(TALVO_PLUGIN_LIST ${CMAKE_CURRENT_LIST_DIR}/../plugins/plugins.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TALVO_PLUGIN_LIST})
file(READ ${TALVO_PLUGIN_LIST} TALVO_PLUGIN_JSON)

# talvo_plugin_last(VAR): the index of the plug-in list's last row.
function(talvo_plugin_last var)
  string(JSON _count LENGTH "${TALVO_PLUGIN_JSON}" plugins)
  math(EXPR _last "${_count} - 1")
  set(${var} ${_last} PARENT_SCOPE)
endfunction()

# talvo_plugin_row(INDEX): row INDEX of the plug-in list, in the caller's variables _project,
# _id, _name, _description, _folder, _output (always TalvoVDF_<project>), _sources (full paths)
# and _definitions.
function(talvo_plugin_row index)
  string(JSON _p GET "${TALVO_PLUGIN_JSON}" plugins ${index})
  foreach(_key project id name description folder)
    string(JSON _${_key} GET "${_p}" ${_key})
    set(_${_key} ${_${_key}} PARENT_SCOPE)
  endforeach()
  set(_output TalvoVDF_${_project} PARENT_SCOPE)
  set(_sources "")
  string(JSON _n LENGTH "${_p}" sources)
  math(EXPR _n "${_n} - 1")
  foreach(_k RANGE ${_n})
    string(JSON _s GET "${_p}" sources ${_k})
    list(APPEND _sources ${PROJECT_SOURCE_DIR}/${_folder}/${_s})
  endforeach()
  set(_sources ${_sources} PARENT_SCOPE)
  set(_definitions "")
  string(JSON _n LENGTH "${_p}" definitions)
  if(_n GREATER 0)
    math(EXPR _n "${_n} - 1")
    foreach(_k RANGE ${_n})
      string(JSON _d GET "${_p}" definitions ${_k})
      list(APPEND _definitions ${_d})
    endforeach()
  endif()
  set(_definitions ${_definitions} PARENT_SCOPE)
endfunction()

function(talvo_plugins)
  talvo_plugin_last(_last)
  foreach(_i RANGE ${_last})
    talvo_plugin_row(${_i})
    talvo_plugin(${_project} ID ${_id} NAME ${_name} DESCRIPTION "${_description}"
                 SOURCES ${_sources} DEFINITIONS ${_definitions})
  endforeach()
endfunction()
