// screen_size.h -- the size of the screen, which is also the play field every rule wraps at.
#ifndef ORBITSHARD_SCREEN_SIZE_H
#define ORBITSHARD_SCREEN_SIZE_H

#include <cstdint>

// The play field; also the distances by which wrap-around copies are shifted.
constexpr int32_t SCREEN_WIDTH = 320;
constexpr int32_t SCREEN_HEIGHT = 240;

#endif
