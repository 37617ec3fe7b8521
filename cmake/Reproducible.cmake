# Every binary of a build is a function of the sources and the toolchain alone: built again from
# the same commit in another folder, by another user, at another time, it is the same bytes.
#   - No build path: the source and build folders are written as "talvo-vdf" and "build" wherever
#     a path reaches an object (__FILE__, debug information, the assembler's file names).
#   - No time stamp: MinGW's linker writes zero for the PE header's time stamp instead of the link
#     time, so the PE checksum it computes over the file is the same on every build too.
#   - A fixed link order: CMake lists the objects in source order and the libraries in the order
#     target_link_libraries names them.
# Archives (static libraries) are made deterministic by Debian's ar, and the Linux linkers' build
# id is a hash of the linked contents.
if(NOT MSVC)
  add_compile_options(
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=talvo-vdf
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()
if(MINGW)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
