// screen.h -- the display surface every line is drawn into, and the background blitted under it.
#ifndef ORBITSHARD_SCREEN_H
#define ORBITSHARD_SCREEN_H

#include <SDL.h>

extern SDL_Surface *screen;          // the display surface every line is drawn into
extern SDL_Surface *background;      // the background image in the display format

#endif
