# The compiler cache: every C++ compile of every preset goes through Debian's ccache when the
# machine has it (scripts/install-deps.sh installs it), and through the compiler alone when it
# does not, or with -DTALVO_CCACHE=OFF. It is a speed-up only: an object taken from the cache is
# the bytes the compiler writes for that command.
#
# The cache is ccache's own folder, outside the checkout: $CCACHE_DIR when set, otherwise
# ~/.cache/ccache. Every build folder and every checkout on the machine shares it, so the
# release's builds (scripts/release.sh, in build/release-<target>) and the release check's copy
# of the tree in another folder take the objects the tests' builds compiled, and a later run in a
# new clone takes them all.
#
# Depend mode (CCACHE_DEPEND): ccache runs the compiler on the command CMake wrote, absolute
# paths and all, so an object is the one a build without the cache writes in that folder, and
# takes the compile's headers from the compiler's own list (-MD, which every generator here
# passes): no extra preprocessor run. A hit across folders needs a key without the folder in it:
# CCACHE_BASEDIR, the source folder, makes ccache key every path under it relative to the build
# folder. That is sound because no object holds a path of its folder: cmake/Reproducible.cmake
# writes them as "talvo-vdf" and "build". ccache leaves the values of -ffile-prefix-map out of
# its key, so that file is hashed with every compile (CCACHE_EXTRAFILES): a change of the mapping
# compiles everything again.
option(TALVO_CCACHE "Compile through ccache when it is installed" ON)
set(TALVO_CCACHE_LAUNCHER "")
if(TALVO_CCACHE AND NOT MSVC)
  # Looked up again at each configure: a ccache removed since the last one is not used.
  unset(TALVO_CCACHE_PROGRAM CACHE)
  find_program(TALVO_CCACHE_PROGRAM ccache NO_CMAKE_FIND_ROOT_PATH)
  find_program(TALVO_ENV_PROGRAM env NO_CMAKE_FIND_ROOT_PATH)
  # UBSan (GCC's in the ubsan preset, clang's in the fuzz targets) writes each source's absolute
  # path into the object whatever the prefix maps say: those builds key their objects by the
  # absolute paths and share them only with builds in the same folder.
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*undefined" OR TALVO_BUILD_FUZZERS)
    set(_base_dir "")
  else()
    set(_base_dir CCACHE_BASEDIR=${PROJECT_SOURCE_DIR})
  endif()
  if(TALVO_CCACHE_PROGRAM AND TALVO_ENV_PROGRAM)
    set(TALVO_CCACHE_LAUNCHER ${TALVO_ENV_PROGRAM} ${_base_dir}
        CCACHE_EXTRAFILES=${PROJECT_SOURCE_DIR}/cmake/Reproducible.cmake CCACHE_DEPEND=1
        ${TALVO_CCACHE_PROGRAM})
    # After a launcher the toolchain set (the wasm preset's NODE_PATH).
    list(APPEND CMAKE_CXX_COMPILER_LAUNCHER ${TALVO_CCACHE_LAUNCHER})
    message(STATUS "Compiling through ${TALVO_CCACHE_PROGRAM}")
  else()
    message(STATUS "No ccache: compiling without a compiler cache")
  endif()
  unset(TALVO_CCACHE_PROGRAM CACHE)
endif()
