// display.cpp -- the frame's ground and its showing, on SDL's surfaces.
#include "platform/display.h"

#include "platform/screen.h"

void paint_background()
{
    SDL_BlitSurface(background, nullptr, screen, nullptr);
}

void paint_black()
{
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
}

void show_frame()
{
    SDL_Flip(screen);
}
