// sys/wait.h -- for the Windows build of the tests: see test_posix.h, which declares what it stands for.
#ifndef ORBITSHARD_TESTS_WINDOWS_SYS_WAIT_H
#define ORBITSHARD_TESTS_WINDOWS_SYS_WAIT_H
#include "test_posix.h"
#endif
