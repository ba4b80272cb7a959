// windows_posix.h -- the POSIX calls of the desktop code, in Windows' means, for the Windows build
// only: it is put before every C++ file there (cmake/orbitshard_core.cmake), so that the shared
// files stay as they are. Where Windows has no such thing, the nearest that keeps the intent.
#ifndef ORBITSHARD_WINDOWS_POSIX_H
#define ORBITSHARD_WINDOWS_POSIX_H

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// No reparse point is followed by an open of the C library anyway, no open blocks on a pipe, and
// a directory cannot be opened (so its flush is skipped: the rename is written through instead).
#define O_NOFOLLOW 0
#define O_NONBLOCK 0
#define O_DIRECTORY 0
#define O_CLOEXEC _O_NOINHERIT
#define AT_SYMLINK_NOFOLLOW 0x100
#define F_GETFD 1

// The C library has no line buffering (it buffers fully instead): a log that must be on the disk
// after every line is written through unbuffered.
#undef _IOLBF
#define _IOLBF _IONBF

#ifdef __cplusplus
extern "C" {
#endif

int lstat(const char *path, struct stat *status);
int fstatat(int dir, const char *name, struct stat *status, int flags);
int unlinkat(int dir, const char *name, int flags);
int dirfd(DIR *dir);
int fsync(int fd);
ssize_t pwrite(int fd, const void *bytes, size_t size, off_t offset);
int fcntl(int fd, int command, ...);
int setenv(const char *name, const char *value, int overwrite);
int unsetenv(const char *name);

#ifdef __cplusplus
}
#endif

#endif
