// The page instantiates a module with no imports. The C library ends a process (abort, exit: an
// allocation that fails) through WASI's proc_exit; in a page's module that is a trap, which the
// page reports as the call's failure.
#include <wasi/api.h>

extern "C" void __wasi_proc_exit(__wasi_exitcode_t)
{
    __builtin_trap();
}
