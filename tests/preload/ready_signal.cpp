// ready_signal.cpp -- preloaded into the game by the whole-program tests: reports the game's first
// event poll through the pipe named by ORBITSHARD_READY_FD, so a test knows when SIGTERM is a quit.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

// SDL installs its SIGTERM handler while it starts video, and the game polls only after that.
extern "C" int SDL_PollEvent(SDL_Event *event)
{
    using Poll = int (*)(SDL_Event *);
    static const Poll next = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    static bool reported = false;
    if (!reported) {
        reported = true;
        const char *fd = getenv("ORBITSHARD_READY_FD");
        if (fd != nullptr) {
            const int pipe_end = atoi(fd);
            // A test that no longer listens is no reason to change the game's course.
            [[maybe_unused]] const ssize_t written = write(pipe_end, "R", 1);
            close(pipe_end);
        }
    }
    return next(event);
}
