// pixels.h -- one bounds-tested pixel store into any surface.
#ifndef ORBITSHARD_PIXELS_H
#define ORBITSHARD_PIXELS_H

#include <SDL.h>
#include <cstdint>

// Stores an already mapped pixel value if (x, y) is on the 320x240 screen.
void plot_pixel(SDL_Surface *surface, int32_t x, int32_t y, uint32_t pixel);

#endif
