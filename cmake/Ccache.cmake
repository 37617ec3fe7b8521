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
# A hit across folders needs command lines without the folder in them: CCACHE_BASEDIR, the source
# folder, makes ccache hand the compiler every path under it relative to the build folder (the
# working directory). cmake/Reproducible.cmake writes those relative paths as "talvo-vdf" and
# "build" too, as it does the absolute ones, so the objects are what a build without the cache
# writes. ccache leaves the values of -ffile-prefix-map out of its hash, so the file that writes
# them, cmake/Reproducible.cmake, is hashed with every compile (CCACHE_EXTRAFILES): a change of
# the mapping compiles everything again.
# Depend mode (CCACHE_DEPEND): a compile's headers are the ones the compiler lists (-MD, which
# every generator here passes), so a miss costs no extra preprocessor run.
option(TALVO_CCACHE "Compile through ccache when it is installed" ON)
set(TALVO_CCACHE_LAUNCHER "")
if(TALVO_CCACHE AND NOT MSVC)
  # Looked up again at each configure: a ccache removed since the last one is not used.
  unset(TALVO_CCACHE_PROGRAM CACHE)
  find_program(TALVO_CCACHE_PROGRAM ccache NO_CMAKE_FIND_ROOT_PATH)
  find_program(TALVO_ENV_PROGRAM env NO_CMAKE_FIND_ROOT_PATH)
  # UBSan (GCC's in the ubsan preset, clang's in the fuzz targets) writes each source's absolute
  # path into the object whatever the prefix maps say: those builds hand the compiler the paths
  # as they are, and share the cache only with builds in the same folder.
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
