// file_care.cpp -- the careful write shared by the saved game and the replays: a temporary of the
// write's own, flushed, renamed over the file, the directory flushed; the lock around it.
#include "app/file_care.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t TEMP_UNIQUE_CHARS = 6; // the X's of TEMP_SUFFIX
// The one temporary name of earlier versions, and the age past which a temporary is a leftover:
// no write lasts that long.
const char OLD_TEMP_SUFFIX[] = ".tmp";
constexpr time_t STALE_TEMPORARY_S = 600;
const char LOCK_BUSY[] = "held by another copy of the game";
const char LOCK_NOT_A_FILE[] = "not a regular file";
constexpr mode_t FILE_MODE = 0644; // less the umask, as any file the game creates
// A copy stuck in its write (stopped, or in the sync of a failing disk) is waited for this long
// at most, so that no other copy's write or quit hangs on it: 50 tries 20 ms apart.
constexpr int LOCK_TRIES = 50;
constexpr long LOCK_RETRY_NS = 20L * 1000 * 1000;

// Flushes the directory entry of a rename to the disk, so that a power cut cannot bring the old
// file back. The new file is in place by now whatever this achieves, so nothing is reported.
void sync_directory_of(const char *path)
{
    char dir[PATH_BUFFER_SIZE];
    split_directory(path, dir);
    const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        const int synced = fsync(fd);
        (void)synced;
        close(fd);
    }
}

// Whether `candidate` is a temporary's name beside the file `name`: a write's own, or the fixed
// one of earlier versions.
bool temporary_name(const char *candidate, const char *name)
{
    const size_t name_length = strlen(name);
    if (strncmp(candidate, name, name_length) != 0) {
        return false;
    }
    const char *suffix = candidate + name_length;
    const size_t prefix_length = sizeof TEMP_SUFFIX - 1 - TEMP_UNIQUE_CHARS;
    return (strlen(suffix) == sizeof TEMP_SUFFIX - 1 && strncmp(suffix, TEMP_SUFFIX, prefix_length) == 0) ||
           strcmp(suffix, OLD_TEMP_SUFFIX) == 0;
}

// This write's own temporary: `temp_path`'s X's replaced by a name no file has, made from the
// process's id and a count (so that no two copies, nor two writes of one, share it), created
// exclusively with the mode of any file the game creates: the system takes the umask off, as
// for every other file (mkstemp's 0600 and a chmod by the umask would need the umask read, and
// the browser's C library reports 0777 while applying none). -1, with errno, when that fails.
int create_temporary(char *temp_path)
{
    static unsigned long saves_made;
    const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    constexpr unsigned long BASE = sizeof digits - 1;
    constexpr int NAMES_TRIED = 100;
    char *unique = temp_path + strlen(temp_path) - TEMP_UNIQUE_CHARS;
    for (int tries = 0; tries < NAMES_TRIED; tries++) {
        unsigned long name = static_cast<unsigned long>(getpid()) * 7919UL + saves_made++;
        for (size_t i = 0; i < TEMP_UNIQUE_CHARS; i++) {
            unique[i] = digits[name % BASE];
            name /= BASE;
        }
        const int fd = open(temp_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FILE_MODE);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

} // namespace

int take_lock(const char *lock_path, const char *&reason)
{
    const int fd = open(lock_path, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, FILE_MODE);
    if (fd < 0) {
        reason = strerror(errno);
        return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        reason = LOCK_NOT_A_FILE;
        return -1;
    }
    for (int tries = 1; flock(fd, LOCK_EX | LOCK_NB) != 0; tries++) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            reason = strerror(errno);
            close(fd);
            return -1;
        }
        if (tries == LOCK_TRIES) {
            reason = LOCK_BUSY;
            close(fd);
            return -1;
        }
        const timespec pause{0, LOCK_RETRY_NS};
        nanosleep(&pause, nullptr);
    }
    return fd;
}

const char *split_directory(const char *path, char (&dir)[PATH_BUFFER_SIZE])
{
    const char *slash = strrchr(path, '/');
    if (slash == nullptr) {
        snprintf(dir, sizeof dir, ".");
        return path;
    }
    const int length = slash == path ? 1 : static_cast<int>(slash - path);
    snprintf(dir, sizeof dir, "%.*s", length, path);
    return slash + 1;
}

// A write killed between its temporary's creation and its rename leaves the temporary behind.
// A regular file under a temporary's name older than any write lasts is such a leftover, and
// removed; a younger one may be a write's without the lock, still going on.
void remove_stale_temporaries(const char *path)
{
    char dir_path[PATH_BUFFER_SIZE];
    const char *name = split_directory(path, dir_path);
    DIR *dir = opendir(dir_path);
    if (dir == nullptr) {
        return;
    }
    const time_t now = time(nullptr);
    for (const dirent *entry = readdir(dir); entry != nullptr; entry = readdir(dir)) {
        struct stat status {};
        if (temporary_name(entry->d_name, name) &&
            fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && now - status.st_mtime > STALE_TEMPORARY_S) {
            unlinkat(dirfd(dir), entry->d_name, 0);
        }
    }
    closedir(dir);
}

bool write_all(int fd, const uint8_t *bytes, size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = pwrite(fd, bytes, size, offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
        offset += written;
    }
    return true;
}

const char *replace_file(const char *path, char *temp_path, TemporaryWriter write,
                         const void *context)
{
    const int fd = create_temporary(temp_path);
    if (fd < 0) {
        return path;
    }
    const char *failed = temp_path;
    if (write(fd, path, temp_path, failed, context)) {
        failed = nullptr;
    }
    int failure = errno;
    if (close(fd) != 0 && failed == nullptr) {
        failed = temp_path;
        failure = errno;
    }
    if (failed == nullptr && rename(temp_path, path) != 0) {
        failed = path;
        failure = errno;
    }
    if (failed != nullptr) {
        unlink(temp_path);
        errno = failure;
        return failed;
    }
    sync_directory_of(path);
    return nullptr;
}

