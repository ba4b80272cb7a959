// pacing.cpp -- the frame clock of the play loop and the title screen.
#include "platform/pacing.h"

#include <SDL.h>

#include "platform/platform.h"

uint32_t start_frame()
{
    return SDL_GetTicks();
}

void finish_frame(uint32_t frame_start)
{
    end_of_frame();
    const uint32_t now = SDL_GetTicks();
    if (now < frame_start + FRAME_MS) {
        SDL_Delay(frame_start + FRAME_MS - now);
    }
}
