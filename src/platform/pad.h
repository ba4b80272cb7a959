// pad.h -- the loops' input: SDL's events, a desktop pad read as the handheld's buttons, and on
// the desktop the window's loss of focus in play.
#ifndef ORBITSHARD_PAD_H
#define ORBITSHARD_PAD_H

#include <SDL.h>

#include "platform/pad_map.h"

// Which loop asks: the pad's Start and a lost focus mean what a key means there.
enum InputContext {
    INPUT_TITLE,  // Start is Space: continue, else a new game
    INPUT_PLAY,   // Start is Escape: back to the title, the game stays resumable
};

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

// SDL_PollEvent for the loops. After SDL's queue come the pad's presses and releases of that
// frame, as the handheld's SDL_JOYBUTTONDOWN and SDL_JOYBUTTONUP, and Start as an SDL_KEYDOWN
// of Space or Escape by `context`; on the desktop a loss of the window's focus in play comes as
// an SDL_KEYDOWN of Escape after the focus event. Returns 0 once all are taken, and
// reads the pad afresh at the next call. On the title screen of a desktop without a joystick,
// it looks for a newly connected one now and then.
int poll_input(SDL_Event *event, InputContext context);

#endif
