// platform_web.cpp -- the page's side of platform.h, and the C library generator of the handheld
// in place of the browser's own, so that a seed deals the same game as everywhere else.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "platform/libc_random.h"
#include "platform/log.h"
#include "platform/pad_map.h"
#include "platform/platform.h"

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

// In library.js: the page's touch controls follow the screen.
extern "C" void orbitshard_loop_starts(int title, int continuable);

void loop_starts(bool title, bool continuable)
{
    orbitshard_loop_starts(title ? 1 : 0, continuable ? 1 : 0);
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

namespace {

// The Gamepad API's standard mapping, as the browser's SDL numbers a pad's buttons and axes; its
// triggers are buttons 6 and 7, which library.js offers as the two axes after the sticks' four.
constexpr int STANDARD_BUTTONS[PAD_BUTTONS] = {
    0,   // A
    1,   // B
    2,   // X
    3,   // Y
    8,   // Back
    9,   // Start
    10,  // left stick click
    4,   // left shoulder
    5,   // right shoulder
    12,  // d-pad up
    13,  // d-pad down
    14,  // d-pad left
    15,  // d-pad right
};
constexpr int STANDARD_AXES[PAD_AXES] = {0, 1, 4, 5};
// Such a pad has buttons up to the d-pad's 15 and, with the triggers, axes up to 5.
constexpr PadNumbering STANDARD_NUMBERING = {STANDARD_BUTTONS, STANDARD_AXES, 16, 6};

} // namespace

const PadNumbering *pad_numbering()
{
    return &STANDARD_NUMBERING;
}

// The page scales its canvas itself, by whole numbers (shell.html).
void keep_whole_pixels()
{
}
