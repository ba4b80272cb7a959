// pacing.cpp -- the frame clock of the play loop and the title screen.
#include "platform/pacing.h"

#include <SDL.h>

#include "platform/platform.h"

namespace {
int frames_a_pace = 1;
uint32_t pace_start;     // the start of the first frame of this pace
int frames_this_pace;
} // namespace

void set_frames_per_pace(int frames)
{
    frames_a_pace = frames;
    frames_this_pace = 0;
}

int frames_per_pace()
{
    return frames_a_pace;
}

uint32_t start_frame()
{
    return SDL_GetTicks();
}

void finish_frame(uint32_t frame_start)
{
    end_of_frame();
    if (frames_a_pace <= 0) {
        return;
    }
    if (frames_this_pace == 0) {
        pace_start = frame_start;
    }
    if (++frames_this_pace < frames_a_pace) {
        return;
    }
    frames_this_pace = 0;
    const uint32_t now = SDL_GetTicks();
    if (now < pace_start + FRAME_MS) {
        SDL_Delay(pace_start + FRAME_MS - now);
    }
}
