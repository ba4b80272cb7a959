// save_faults.cpp -- preloaded into the game by the fault tests: the saved game's faults that no
// permission can make for root, and a slower disk, chosen by the environment:
//   ORBITSHARD_FAULT_READ=EACCES|EIO  opening "orbitshard-state.dat" to read fails so
//   ORBITSHARD_FAULT_FLOCK=ENOLCK     every flock fails so, as on a file system that cannot lock
//   ORBITSHARD_FAULT_DELAYS_MS=a,b,.. each fsync, and each creation of a file named as the saved
//                                     game's temporaries, waits that long: the first figure in
//                                     copy 0, the next in copy 1 (ORBITSHARD_COPY), and so on
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

const char STATE_NAME[] = "orbitshard-state.dat";
const char TEMPORARY_PREFIX[] = "orbitshard-state.dat.tmp";

struct NamedError {
    const char *name;
    int error;
};
const NamedError ERRORS[] = {{"EACCES", EACCES}, {"EIO", EIO}, {"ENOLCK", ENOLCK}};

// The error the variable names, or 0.
int error_from(const char *variable)
{
    const char *value = getenv(variable);
    for (const NamedError &named : ERRORS) {
        if (value != nullptr && strcmp(value, named.name) == 0) {
            return named.error;
        }
    }
    return 0;
}

void pause_this_copy()
{
    const char *delays = getenv("ORBITSHARD_FAULT_DELAYS_MS");
    const char *copy = getenv("ORBITSHARD_COPY");
    if (delays == nullptr) {
        return;
    }
    long ms = strtol(delays, nullptr, 10);
    for (int index = copy != nullptr ? atoi(copy) : 0; index > 0; index--) {
        delays = strchr(delays, ',');
        if (delays == nullptr) {
            return;
        }
        ms = strtol(++delays, nullptr, 10);
    }
    const timespec pause{ms / 1000, ms % 1000 * 1000 * 1000};
    nanosleep(&pause, nullptr);
}

const char *base_name(const char *path)
{
    const char *slash = strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// -1 with errno where the open must fail; 0 to go on (after a pause, for a temporary's creation).
int before_open(const char *path, int flags)
{
    const int error = error_from("ORBITSHARD_FAULT_READ");
    const bool reading = (flags & O_ACCMODE) == O_RDONLY && (flags & O_CREAT) == 0;
    if (error != 0 && reading && strcmp(base_name(path), STATE_NAME) == 0) {
        errno = error;
        return -1;
    }
    if ((flags & O_CREAT) != 0 && strncmp(base_name(path), TEMPORARY_PREFIX, sizeof TEMPORARY_PREFIX - 1) == 0) {
        pause_this_copy();
    }
    return 0;
}

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

mode_t mode_argument(int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    using Open = int (*)(const char *, int, ...);
    static const Open real = next<Open>("open");
    return before_open(path, flags) < 0 ? -1 : real(path, flags, mode);
}

extern "C" int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    using Open = int (*)(const char *, int, ...);
    static const Open real = next<Open>("open64");
    return before_open(path, flags) < 0 ? -1 : real(path, flags, mode);
}

extern "C" int flock(int fd, int operation)
{
    const int error = error_from("ORBITSHARD_FAULT_FLOCK");
    if (error != 0) {
        errno = error;
        return -1;
    }
    using Flock = int (*)(int, int);
    static const Flock real = next<Flock>("flock");
    return real(fd, operation);
}

extern "C" int fsync(int fd)
{
    pause_this_copy();
    using Fsync = int (*)(int);
    static const Fsync real = next<Fsync>("fsync");
    return real(fd);
}
