// platform_web.cpp -- the page's side of platform.h, and the C library generator of the handheld
// in place of the browser's own, so that a seed deals the same game as everywhere else.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "shell/libc_random.h"
#include "shell/log.h"
#include "shell/platform.h"

// The browser's C library has another generator; these take the place of its two functions.
extern "C" void srand(unsigned int seed)
{
    libc_random_seed(seed);
}

extern "C" int rand(void)
{
    return libc_random_next();
}

// In library.js, over pre.js's IndexedDB record of the saved game; both wait for the browser.
extern "C" void orbitshard_fetch_saved_game(const char *path);
extern "C" void orbitshard_keep_saved_game(const char *path, int written);

// The tabs of one page each hold their own files, and share only the IndexedDB record and the
// browser's lock around it: every save reads that record under the lock, so the larger high
// score is kept, and the unfinished game of the tab that saves last stands.
void fetch_saved_game(const char *path)
{
    orbitshard_fetch_saved_game(path);
}

void keep_saved_game(const char *path, bool written)
{
    orbitshard_keep_saved_game(path, written ? 1 : 0);
}

bool quit_ends_program()
{
    return false;
}

// The log reaches the console line by line (pre.js); this is where its lines are let go.
void end_of_frame()
{
    fflush(log_stream);
}

// The browser's SDL tells of the window's focus and the page's visibility in window events.
FocusChange focus_change(const SDL_Event &event)
{
    if (event.type != SDL_WINDOWEVENT) {
        return FOCUS_UNCHANGED;
    }
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_SHOWN:
        return FOCUS_GAINED;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_HIDDEN:
        return FOCUS_LOST;
    default:
        return FOCUS_UNCHANGED;
    }
}
