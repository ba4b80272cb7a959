// sys/mman.h -- read-only mappings of a whole file for the Windows build, over MapViewOfFile
// (see windows_posix.h).
#ifndef ORBITSHARD_WINDOWS_SYS_MMAN_H
#define ORBITSHARD_WINDOWS_SYS_MMAN_H

#include <stddef.h>
#include <sys/types.h>

#define PROT_READ 1
#define MAP_PRIVATE 2
#define MAP_FAILED (reinterpret_cast<void *>(-1))

#ifdef __cplusplus
extern "C" {
#endif
void *mmap(void *address, size_t size, int protection, int flags, int fd, off_t offset);
int munmap(void *address, size_t size);
#ifdef __cplusplus
}
#endif

#endif
