# The project version for the C++ programs: talvo_version.h, written into the build tree, with
# TALVO_VERSION, the string "MAJOR.MINOR.PATCH" of project() in CMakeLists.txt. Programs get it
# by linking talvo_version.
set(TALVO_VERSION ${PROJECT_VERSION})
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/talvo_version.h CONTENT
"// Written by cmake/Version.cmake from project() in CMakeLists.txt.
#pragma once
#define TALVO_VERSION \"${TALVO_VERSION}\"
")
add_library(talvo_version INTERFACE)
target_include_directories(talvo_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
