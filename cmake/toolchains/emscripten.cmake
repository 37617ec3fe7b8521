# WebAssembly with Debian's emscripten (em++ 3.1): the plug-in bodies for the explorer page and
# the golden-file checks that run them in Node. Debian's emcc runs its JavaScript tools with the
# node on PATH; every compile and link gets NODE_PATH=/usr/share/nodejs so that a node other than
# Debian's finds Debian's acorn, however the build is started. Programs run under /usr/bin/node.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(_talvo_node_path env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER ${_talvo_node_path})
set(CMAKE_CXX_LINKER_LAUNCHER ${_talvo_node_path})
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node CACHE FILEPATH "Runs the built programs" FORCE)
