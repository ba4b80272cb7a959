// title_screen.cpp -- PLACEHOLDER until the animated title screen lands: waits for a key.
#include "title/title.h"

#include "shell/shell.h"

// Empties the event queue, then shows a black frame, over and over until Escape or a quit returns
// 1 or Space returns 0.
int run_title_screen()
{
    for (;;) {
        const Uint32 start = SDL_GetTicks();
        SDL_Event event;
        while (SDL_PollEvent(&event) > 0) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) {
                return 1;
            }
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_SPACE) {
                return 0;
            }
        }
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        SDL_Flip(screen);
        const Uint32 now = SDL_GetTicks();
        // A frame that took 5 ms sleeps 15; one past 20 skips the sleep, since the unsigned
        // difference would wrap to a huge delay.
        if (now < start + 20) {
            SDL_Delay(start + 20 - now);
        }
    }
}
