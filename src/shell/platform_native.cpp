// platform_native.cpp -- the handheld's and the desktop's side of platform.h: a process that ends
// when asked to, files that last by themselves, and SDL 1.2's own focus events.
#include <SDL.h>

#include "shell/platform.h"

// Copies of the program share the saved game's file itself, under its own lock.
void fetch_saved_game(const char *)
{
}

void keep_saved_game(const char *, bool)
{
}

bool quit_ends_program()
{
    return true;
}

void end_of_frame()
{
}

FocusChange focus_change(const SDL_Event &event)
{
    if (event.type != SDL_ACTIVEEVENT || (event.active.state & SDL_APPINPUTFOCUS) == 0) {
        return FOCUS_UNCHANGED;
    }
    return event.active.gain != 0 ? FOCUS_GAINED : FOCUS_LOST;
}
