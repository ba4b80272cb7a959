// test_posix.cpp -- the calls of test_posix.h for the Windows build of the tests.
#include "test_posix.h"

#include <direct.h>
#include <process.h>
#include <sys/utime.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr unsigned int PIPE_BUFFER = 65536;
// Windows has no user ids; the tests' runner is never the administrator they would call root.
constexpr uid_t ORDINARY_USER = 1000;

int unsupported()
{
    errno = ENOSYS;
    return -1;
}

} // namespace

extern "C" {

// The C runtime's _mktemp_s makes its names of the process id and one letter, and gives a
// removed directory's name again: a test would meet the paths of the one before it (and what the
// game remembers of them). A count and the process id, tried until the directory is new.
char *mkdtemp(char *pattern)
{
    constexpr size_t UNIQUE = 6;
    const size_t length = strlen(pattern);
    if (length < UNIQUE || strcmp(pattern + length - UNIQUE, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr uint32_t LETTER_COUNT = sizeof LETTERS - 1;
    constexpr int ATTEMPTS = 10000;
    static uint32_t made;
    for (int attempt = 0; attempt < ATTEMPTS; attempt++) {
        made++;
        uint32_t value = made * 2654435761u ^ static_cast<uint32_t>(_getpid()) << 11;
        for (size_t i = length - UNIQUE; i < length; i++) {
            pattern[i] = LETTERS[value % LETTER_COUNT];
            value /= LETTER_COUNT;
        }
        if (_mkdir(pattern) == 0) {
            return pattern;
        }
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    errno = EEXIST;
    return nullptr;
}

int pipe(int fds[2])
{
    return _pipe(fds, PIPE_BUFFER, _O_BINARY | _O_NOINHERIT);
}

uid_t geteuid(void)
{
    return ORDINARY_USER;
}

// The shell's * and ? (the tests' patterns use no brackets).
int fnmatch(const char *pattern, const char *name, int)
{
    if (*pattern == '\0') {
        return *name == '\0' ? 0 : FNM_NOMATCH;
    }
    if (*pattern == '*') {
        for (const char *rest = name;; rest++) {
            if (fnmatch(pattern + 1, rest, 0) == 0) {
                return 0;
            }
            if (*rest == '\0') {
                return FNM_NOMATCH;
            }
        }
    }
    if (*name != '\0' && (*pattern == '?' || *pattern == *name)) {
        return fnmatch(pattern + 1, name + 1, 0);
    }
    return FNM_NOMATCH;
}

// The modification time, to the second (what the tests set).
int utimensat(int, const char *path, const struct timespec times[2], int)
{
    __utimbuf64 stamps{times[0].tv_sec, times[1].tv_sec};
    return _utime64(path, &stamps);
}

int sched_getaffinity(int, size_t, cpu_set_t *set)
{
    const unsigned int cores = std::thread::hardware_concurrency();
    set->bits = cores >= CPU_SETSIZE ? ~0ULL : (1ULL << (cores == 0 ? 1 : cores)) - 1;
    return 0;
}

int fork(void) { return unsupported(); }
int waitpid(int, int *, int) { return unsupported(); }
int wait4(int, int *, int, struct rusage *) { return unsupported(); }
int kill(int, int) { return unsupported(); }
int pipe2(int[2], int) { return unsupported(); }
int mkfifo(const char *, mode_t) { return unsupported(); }
int symlink(const char *, const char *) { return unsupported(); }
int chown(const char *, uid_t, gid_t) { return unsupported(); }
int setuid(uid_t) { return unsupported(); }
int setgid(gid_t) { return unsupported(); }
int setgroups(size_t, const gid_t *) { return unsupported(); }
int getrlimit(int, struct rlimit *) { return unsupported(); }
int setrlimit(int, const struct rlimit *) { return unsupported(); }
int socket(int, int, int) { return unsupported(); }
int bind(int, const struct sockaddr *, socklen_t) { return unsupported(); }

struct passwd *getpwnam(const char *)
{
    errno = ENOSYS;
    return nullptr;
}

} // extern "C"
