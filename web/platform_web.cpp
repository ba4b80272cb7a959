// platform_web.cpp -- the page's side of platform.h, and the C library generator of the handheld
// in place of the browser's own, so that a seed deals the same game as everywhere else.
#include <cstdio>
#include <cstdlib>

#include "shell/libc_random.h"
#include "shell/log.h"
#include "shell/platform.h"
#include "shell/saved_game.h"

// The browser's C library has another generator; these take the place of its two functions.
extern "C" void srand(unsigned int seed)
{
    libc_random_seed(seed);
}

extern "C" int rand(void)
{
    return libc_random_next();
}

// In library.js, over pre.js's copy of the saved game in an IndexedDB mount and its flag.
extern "C" void orbitshard_keep_saved_game(const char *path);
extern "C" int orbitshard_take_save_request(void);

// pre.js keeps a copy of the saved game in an IndexedDB mount, stored there now: the page's own
// files are gone at the next load. A save started by the browser's own events while the loop
// sleeps breaks the suspended loop, so the page only raises a flag, served by end_of_frame.
void keep_saved_game(const char *path)
{
    orbitshard_keep_saved_game(path);
}

bool quit_ends_program()
{
    return false;
}

// The log reaches the console line by line (pre.js); this is where its lines are let go.
void end_of_frame()
{
    fflush(log_stream);
    if (orbitshard_take_save_request() != 0) {
        save_saved_game(STATE_FILE_NAME);
    }
}
