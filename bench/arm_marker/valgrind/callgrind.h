// callgrind.h -- for bench/count_instructions_arm.sh, in place of valgrind's header on a machine
// without valgrind: each request calls an empty marker, whose address is told at start-up, so
// that a trace of every instruction run can count between the calls.
#ifndef ORBITSHARD_ARM_MARKER_CALLGRIND_H
#define ORBITSHARD_ARM_MARKER_CALLGRIND_H

#include <cstdio>

extern "C" __attribute__((noinline, used)) inline void orbitshard_toggle_collect()
{
    __asm__ volatile("");
}

__attribute__((constructor)) inline void orbitshard_tell_marker()
{
    fprintf(stderr, "marker %p\n", reinterpret_cast<void *>(&orbitshard_toggle_collect));
}

#define CALLGRIND_TOGGLE_COLLECT orbitshard_toggle_collect()

#endif
