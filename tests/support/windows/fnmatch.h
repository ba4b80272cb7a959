// fnmatch.h -- for the Windows build of the tests: see test_posix.h, which declares what it stands for.
#ifndef ORBITSHARD_TESTS_WINDOWS_FNMATCH_H
#define ORBITSHARD_TESTS_WINDOWS_FNMATCH_H
#include "test_posix.h"
#endif
