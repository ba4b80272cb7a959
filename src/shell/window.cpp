// window.cpp -- Alt+Enter: full screen or a window, at the player's choice while the game runs.
#include "shell/window.h"

#include "shell/screen.h"

bool handle_full_screen_key(const SDL_Event &event)
{
    if (event.type != SDL_KEYDOWN || (event.key.keysym.mod & KMOD_ALT) == 0) {
        return false;
    }
    const SDLKey key = event.key.keysym.sym;
    if (key != SDLK_RETURN && key != SDLK_KP_ENTER) {
        return false;
    }
    // The surface stays the same one either way, so everything drawn into it carries on; a
    // refusal (result 0) leaves the screen as it was.
    SDL_WM_ToggleFullScreen(screen);
    return true;
}
