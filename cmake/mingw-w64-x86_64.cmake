# mingw-w64-x86_64.cmake -- the toolchain of the Windows build: Debian's MinGW-w64 compilers for
# 64-bit Windows, their -posix flavour (the win32-thread one has no std::thread). The libraries
# are found in the prefix scripts/windows-check.sh cross-builds, named by ORBITSHARD_WINDOWS_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORBITSHARD_WINDOWS_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORBITSHARD_WINDOWS_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORBITSHARD_WINDOWS_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${ORBITSHARD_WINDOWS_HOST}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORBITSHARD_WINDOWS_HOST} $ENV{ORBITSHARD_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
