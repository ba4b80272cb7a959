// pad.h -- the devices behind the game's input (platform/input.h): SDL's keys, a desktop pad read
// as the handheld's buttons, and the pad's start-up.
#ifndef ORBITSHARD_PAD_H
#define ORBITSHARD_PAD_H

#include <SDL.h>

#include "platform/input.h"
#include "platform/pad_map.h"

struct InputState {
    SDL_Joystick *pad;   // the joystick read as a pad; null: every joystick event counts as it is
    int pad_index;       // its joystick index, whose raw events the pad's state replaces
    PadState pad_state;  // what it held at the last reading
    bool joystick_left_out; // classic SDL 1.2 on the desktop: the joystick's events are dropped
};

extern InputState input_state; // kept for the whole run, across both loops
extern SDL_Joystick *joystick; // joystick 0, or null; never closed

// Before the joystick subsystem starts: on the desktop, asks the compatibility library to
// present every pad SDL 2 knows with one numbering (and to leave out those it does not know),
// by setting its environment variable GAME_CONTROLLERS_HINT.
void prepare_pad();
extern const char GAME_CONTROLLERS_HINT[];

// With the joystick just opened (or null): it becomes the pad when the library presents it so.
// On the desktop with classic SDL 1.2 it is left out instead, with PAD_LEFT_OUT_WARNING in the
// log.
void start_pad(SDL_Joystick *opened);
extern const char PAD_LEFT_OUT_WARNING[];

// The game's key for an SDL key code, or KEY_NONE for a key the game does not know.
Key game_key(SDLKey sdl);

#endif
