// screen.h -- the display surface every line is drawn into, and the background blitted under it.
#ifndef ORBITSHARD_SCREEN_H
#define ORBITSHARD_SCREEN_H

#include <SDL.h>

extern SDL_Surface *screen;          // the display surface every line is drawn into
extern SDL_Surface *background;      // the background image in the display format

// Where SDL_MUSTLOCK says so (the browser, whose surface is copied from and back to its canvas
// here), the pixels of `screen` are written only between these two, after any fill or blit.
inline void lock_screen()
{
    if (SDL_MUSTLOCK(screen)) {
        SDL_LockSurface(screen);
    }
}

inline void unlock_screen()
{
    if (SDL_MUSTLOCK(screen)) {
        SDL_UnlockSurface(screen);
    }
}

#endif
