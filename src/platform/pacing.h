// pacing.h -- the 20 ms frame both loops run at.
#ifndef ORBITSHARD_PACING_H
#define ORBITSHARD_PACING_H

#include <cstdint>

constexpr uint32_t FRAME_MS = 20;

// Frames run in each 20 ms from the next frame on: 1 in play; a replay watched faster runs more,
// one checked runs without any pause (0).
void set_frames_per_pace(int frames);
int frames_per_pace();

// The clock at the start of a frame (SDL_GetTicks).
uint32_t start_frame();
// Sleeps what is left of the frame that started at `frame_start` (of the first of the
// frames_per_pace frames); a slow frame is not made up for later.
void finish_frame(uint32_t frame_start);

#endif
