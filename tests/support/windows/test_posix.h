// test_posix.h -- the POSIX calls the tests make, for their Windows build: put before every file
// of the test program there (tests/CMakeLists.txt), over the game's own (windows_posix.h). What
// Windows can do is done (scratch folders, pipes, folders with a mode); what it cannot (start a
// program by fork, FIFOs, symlinks, owners, sockets, resource limits) fails with ENOSYS, and the
// tests that need it are left out by name (scripts/windows-check.sh).
#ifndef ORBITSHARD_TESTS_WINDOWS_TEST_POSIX_H
#define ORBITSHARD_TESTS_WINDOWS_TEST_POSIX_H

#include "windows_posix.h"

#include <direct.h>
#include <io.h>
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>

typedef int uid_t;
typedef int gid_t;
typedef int socklen_t;
typedef unsigned short sa_family_t;

#define WIFEXITED(status) (((status) & 0x7f) == 0)
#define WEXITSTATUS(status) (((status) >> 8) & 0xff)
#define WNOHANG 1
#define SIGKILL 9
#define SIGXFSZ 25
#define RLIMIT_FSIZE 1
#define AF_UNIX 1
#define SOCK_STREAM 1
#define FNM_NOMATCH 1
#define F_DUPFD 0
#define AT_FDCWD (-100)
#define CPU_SETSIZE 64
#define CPU_ZERO(set) ((set)->bits = 0)
#define CPU_COUNT(set) __builtin_popcountll((set)->bits)

typedef unsigned long long rlim_t;
struct rlimit {
    rlim_t rlim_cur;
    rlim_t rlim_max;
};
struct passwd {
    char *pw_name;
    uid_t pw_uid;
    gid_t pw_gid;
    char *pw_dir;
};
struct rusage {
    long ru_maxrss;
};
typedef struct {
    unsigned long long bits;
} cpu_set_t;
struct sockaddr {
    sa_family_t sa_family;
    char sa_data[14];
};
struct sockaddr_un {
    sa_family_t sun_family;
    char sun_path[108];
};

#ifdef __cplusplus
extern "C" {
#endif

// Done in Windows' means.
char *mkdtemp(char *pattern);
int pipe(int fds[2]);
uid_t geteuid(void);
int fnmatch(const char *pattern, const char *name, int flags);
int utimensat(int dir, const char *path, const struct timespec times[2], int flags);
int sched_getaffinity(int pid, size_t size, cpu_set_t *set);
// Not on Windows: -1 (or null) with errno ENOSYS.
int fork(void);
int waitpid(int pid, int *status, int options);
int wait4(int pid, int *status, int options, struct rusage *usage);
int kill(int pid, int signal);
int pipe2(int fds[2], int flags);
int mkfifo(const char *path, mode_t mode);
int symlink(const char *target, const char *path);
int chown(const char *path, uid_t owner, gid_t group);
int setuid(uid_t user);
int setgid(gid_t group);
int setgroups(size_t count, const gid_t *groups);
struct passwd *getpwnam(const char *name);
int getrlimit(int resource, struct rlimit *limit);
int setrlimit(int resource, const struct rlimit *limit);
int socket(int domain, int type, int protocol);
int bind(int socket, const struct sockaddr *address, socklen_t size);

#ifdef __cplusplus
}

// A folder's mode: Windows keeps none.
inline int mkdir(const char *path, mode_t)
{
    return _mkdir(path);
}
#endif

#endif
