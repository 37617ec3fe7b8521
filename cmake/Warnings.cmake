# talvo_warnings(<target>...)
#
# The warnings our own code is held to: -Wall -Wextra -Wshadow on the plug-ins, the frame, the
# host library, the loop library and vdfhost, on every target. They change no generated code, only
# what the compiler says. Under CI (the environment variable CI set to anything but empty, 0,
# false or no when the build is configured) or with -DTALVO_WERROR=ON every warning is an error.
option(TALVO_WERROR "Treat the warnings of talvo_warnings() as errors" OFF)
set(TALVO_WARNING_FLAGS -Wall -Wextra -Wshadow)
if(TALVO_WERROR OR (DEFINED ENV{CI} AND NOT "$ENV{CI}" MATCHES "^(|0|[Ff]alse|FALSE|[Nn]o|NO)$"))
  list(APPEND TALVO_WARNING_FLAGS -Werror)
endif()

function(talvo_warnings)
  if(MSVC)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE ${TALVO_WARNING_FLAGS})
  endforeach()
endfunction()
