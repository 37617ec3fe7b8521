# The floating-point rule, for every target of the build (plug-ins, hosts and tests alike): each
# double operation rounded on its own as written. No contraction into fused multiply-add (GCC
# contracts by default outside ISO mode), no fast-math, and SSE2 doubles instead of x87's wider
# registers on 32-bit x86. sqrt is then the bare IEEE instruction: it need not set errno.
if(MSVC)
  add_compile_options(/fp:precise)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_compile_options(/arch:SSE2)
  endif()
else()
  add_compile_options(-ffp-contract=off -fno-fast-math -fno-math-errno)
  # WebAssembly's f64 operations are IEEE doubles rounded each on their own, with no fused
  # multiply-add among them: only x86 needs telling.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND NOT EMSCRIPTEN)
    add_compile_options(-msse2 -mfpmath=sse)
  endif()
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TALVO_ARCH_SUFFIX x64)
  set(TALVO_BITS 64)
else()
  set(TALVO_ARCH_SUFFIX "")
  set(TALVO_BITS 32)
endif()
