// windows_posix.cpp -- the calls of windows_posix.h, sys/file.h and sys/mman.h in Windows' means,
// a rename that replaces its target as POSIX's does, and the handheld's C library generator in
// place of this C library's own (another generator), so that a seed deals the same game.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <sys/file.h>
#include <sys/mman.h>


namespace {

// Descriptors dirfd() hands out stand for the folders of open directory streams; they lie above
// any descriptor of the C library's, and a few are enough (one stream is open at a time).
constexpr int DIR_FD_BASE = 1 << 20;
constexpr int DIR_FDS = 8;
constexpr int PATH_SIZE = 512;
char dir_paths[DIR_FDS][PATH_SIZE];
int next_dir_fd;

// Every file is opened in binary mode unless it asks for text: text mode would write each line
// feed of the saved game as two bytes. Before main, so before any file is opened.
__attribute__((constructor)) void open_files_in_binary_mode()
{
    _fmode = _O_BINARY;
}

int set_errno_from_last_error()
{
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        errno = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        errno = EACCES;
        break;
    case ERROR_LOCK_VIOLATION:
        errno = EWOULDBLOCK;
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        errno = ENOSPC;
        break;
    default:
        errno = EIO;
        break;
    }
    return -1;
}

HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// `name` in the folder dirfd() gave `dir` for, in `path`; false, with errno, where there is none.
bool path_in(int dir, const char *name, char (&path)[PATH_SIZE])
{
    const int slot = dir - DIR_FD_BASE;
    if (slot < 0 || slot >= DIR_FDS) {
        errno = EBADF;
        return false;
    }
    const int length = snprintf(path, sizeof path, "%s/%s", dir_paths[slot], name);
    if (length < 0 || length >= PATH_SIZE) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

} // namespace

extern "C" {

int lstat(const char *path, struct stat *status)
{
    return stat(path, status);
}

int dirfd(DIR *dir)
{
    // The stream's search pattern is its folder followed by "\*".
    const int slot = next_dir_fd;
    next_dir_fd = (next_dir_fd + 1) % DIR_FDS;
    snprintf(dir_paths[slot], sizeof dir_paths[slot], "%s", dir->dd_name);
    char *wildcard = strrchr(dir_paths[slot], '*');
    if (wildcard != nullptr) {
        *wildcard = '\0';
    }
    return DIR_FD_BASE + slot;
}

int fstatat(int dir, const char *name, struct stat *status, int)
{
    char path[PATH_SIZE];
    return path_in(dir, name, path) ? stat(path, status) : -1;
}

int unlinkat(int dir, const char *name, int)
{
    char path[PATH_SIZE];
    return path_in(dir, name, path) ? unlink(path) : -1;
}

int fsync(int fd)
{
    return FlushFileBuffers(handle_of(fd)) ? 0 : set_errno_from_last_error();
}

ssize_t pwrite(int fd, const void *bytes, size_t size, off_t offset)
{
    if (_lseeki64(fd, offset, SEEK_SET) < 0) {
        return -1;
    }
    const unsigned int count = size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
    return _write(fd, bytes, count);
}

int fcntl(int fd, int command, ...)
{
    if (command != F_GETFD) {
        errno = EINVAL;
        return -1;
    }
    if (handle_of(fd) == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

int setenv(const char *name, const char *value, int overwrite)
{
    if (overwrite == 0 && getenv(name) != nullptr) {
        return 0;
    }
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

int unsetenv(const char *name)
{
    return _putenv_s(name, "") == 0 ? 0 : -1;
}

// The whole file locked as one byte far past any data: the lock file holds none, and locks
// on Windows keep others from reading the range they cover.
int flock(int fd, int operation)
{
    OVERLAPPED where{};
    where.Offset = MAXDWORD;
    where.OffsetHigh = MAXDWORD;
    if ((operation & LOCK_UN) != 0) {
        return UnlockFileEx(handle_of(fd), 0, 1, 0, &where) ? 0 : set_errno_from_last_error();
    }
    DWORD flags = (operation & LOCK_EX) != 0 ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if ((operation & LOCK_NB) != 0) {
        flags |= LOCKFILE_FAIL_IMMEDIATELY;
    }
    return LockFileEx(handle_of(fd), flags, 0, 1, 0, &where) ? 0 : set_errno_from_last_error();
}

void *mmap(void *, size_t size, int, int, int fd, off_t offset)
{
    HANDLE mapping = CreateFileMappingA(handle_of(fd), nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) {
        set_errno_from_last_error();
        return MAP_FAILED;
    }
    void *view = MapViewOfFile(mapping, FILE_MAP_READ, 0, static_cast<DWORD>(offset), size);
    if (view == nullptr) {
        set_errno_from_last_error();
    }
    // The view keeps the mapping until it is unmapped.
    CloseHandle(mapping);
    return view != nullptr ? view : MAP_FAILED;
}

int munmap(void *address, size_t)
{
    return UnmapViewOfFile(address) ? 0 : set_errno_from_last_error();
}

// The C library's rename fails where the target exists; a save replaces it, and the new name
// is on the disk when this returns. A folder in the way is named as such, as on POSIX.
int rename(const char *from, const char *to)
{
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    set_errno_from_last_error();
    const DWORD target = GetFileAttributesA(to);
    if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
    }
    return -1;
}

} // extern "C"
