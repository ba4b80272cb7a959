// pacing.h -- the 20 ms frame both loops run at.
#ifndef ORBITSHARD_PACING_H
#define ORBITSHARD_PACING_H

#include <cstdint>

constexpr uint32_t FRAME_MS = 20;

// The clock at the start of a frame (SDL_GetTicks).
uint32_t start_frame();
// Sleeps what is left of the frame that started at `frame_start`; a slow frame is not made up
// for later.
void finish_frame(uint32_t frame_start);

#endif
