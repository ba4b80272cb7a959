// real_rand.cpp -- the C library's rand() under the name the harness passes its calls on to, as
// the driver leaves rand() unwrapped; a linker's --defsym cannot name a shared library's symbol
// everywhere (armel's refuses it).
#include <cstdlib>

extern "C" int __real_rand(void)
{
    return rand();
}
