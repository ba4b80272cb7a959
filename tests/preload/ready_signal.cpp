// ready_signal.cpp -- preloaded into the game by the whole-program tests: reports the game's first
// event poll through the pipe named by ORBITSHARD_READY_FD, so a test knows when SIGTERM is a quit.
// With ORBITSHARD_START_GAME set, that first poll also finds the new-game key pressed, and the
// report waits until the game has run a few frames.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Frames after the key by which the title screen has certainly handed over to the game.
constexpr int FRAMES_INTO_THE_GAME = 5;

int flips;

void push_key(Uint8 type, SDLKey key)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

void report_ready()
{
    const char *fd = getenv("ORBITSHARD_READY_FD");
    if (fd != nullptr) {
        const int pipe_end = atoi(fd);
        // A test that no longer listens is no reason to change the game's course.
        [[maybe_unused]] const ssize_t written = write(pipe_end, "R", 1);
        close(pipe_end);
    }
}

} // namespace

extern "C" int SDL_Flip(SDL_Surface *surface)
{
    using Flip = int (*)(SDL_Surface *);
    static const Flip next = reinterpret_cast<Flip>(dlsym(RTLD_NEXT, "SDL_Flip"));
    flips++;
    return next(surface);
}

// SDL installs its SIGTERM handler while it starts video, and the game polls only after that.
extern "C" int SDL_PollEvent(SDL_Event *event)
{
    using Poll = int (*)(SDL_Event *);
    static const Poll next = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    static bool reported = false;
    static int key_frame = -1;
    if (!reported) {
        if (getenv("ORBITSHARD_START_GAME") == nullptr) {
            reported = true;
        } else if (key_frame < 0) {
            key_frame = flips;
            push_key(SDL_KEYDOWN, SDLK_a);
            push_key(SDL_KEYUP, SDLK_a);
        } else {
            reported = flips >= key_frame + FRAMES_INTO_THE_GAME;
        }
        if (reported) {
            report_ready();
        }
    }
    return next(event);
}
