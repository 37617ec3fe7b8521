# Fails, saying so, on a processor without fused multiply-add: the drifted FMA build cannot run
# there, and its tests would fail for that reason rather than pass by being left out.
if(NOT EXISTS /proc/cpuinfo)
  message(FATAL_ERROR "no /proc/cpuinfo: cannot tell whether this processor has FMA, which the fma variant needs")
endif()
file(STRINGS /proc/cpuinfo flags REGEX "^flags")
if(NOT flags MATCHES " fma( |$)")
  message(FATAL_ERROR "this processor has no FMA (/proc/cpuinfo): the fma variant cannot run here")
endif()
