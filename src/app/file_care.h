// file_care.h -- files the game keeps (the saved game, the replays) written with care: each
// write's own temporary beside the file, flushed to the disk and renamed over it, under a lock
// that other copies of the game take too.
#ifndef ORBITSHARD_FILE_CARE_H
#define ORBITSHARD_FILE_CARE_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

constexpr int PATH_BUFFER_SIZE = 256;
// Each write's own temporary beside the file, the X's made unique by create_temporary.
constexpr char TEMP_SUFFIX[] = ".tmp-XXXXXX";
constexpr char LOCK_SUFFIX[] = ".lock";

// The directory part of `path` in `dir` ("." for a bare name); returns the name after it.
const char *split_directory(const char *path, char (&dir)[PATH_BUFFER_SIZE]);

// The lock every copy of the game takes around its write, or -1 with `reason` set when this
// write goes on without it: a lock file that is no regular file of its own (a directory, a
// link, a socket) or cannot be opened, a file system that cannot lock, or a copy that has held
// the lock for about a second (stopped, or stuck in a failing disk's sync), which must not hang
// this one. The lock is released when the descriptor is closed, or when the process ends.
int take_lock(const char *lock_path, const char *&reason);

// Under the lock: removes the temporaries beside `path` that a write killed before its rename
// left behind (those older than any write lasts).
void remove_stale_temporaries(const char *path);

// All of `bytes` at `offset`, through interruptions and short writes; false with errno.
bool write_all(int fd, const uint8_t *bytes, size_t size, off_t offset);

// Writes the new file into the temporary `fd`: true when it is complete and flushed to the disk;
// false with errno and `failed` set to the name of the file that failed.
using TemporaryWriter = bool (*)(int fd, const char *path, const char *temp_path,
                                 const char *&failed, const void *context);

// The whole write: its own temporary (`temp_path`, `path` followed by TEMP_SUFFIX, its X's
// replaced) filled by `write`, renamed over `path`, then the directory flushed. Returns null
// when done; otherwise the name of the file that failed, with errno telling why, and the
// temporary removed.
const char *replace_file(const char *path, char *temp_path, TemporaryWriter write,
                         const void *context);

#endif
