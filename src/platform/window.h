// window.h -- the desktop's switch between full screen and a window, which the title screen and
// the play loop both offer.
#ifndef ORBITSHARD_WINDOW_H
#define ORBITSHARD_WINDOW_H

#include "platform/input.h"

// True for a press of Alt+Enter (either Alt, either Enter key): the window's own key, which
// never reaches the game.
bool full_screen_key(const InputEvent &event);

// True for a press of Alt+Enter (either Alt, either Enter key), which has then asked the video
// driver to switch `screen` between full screen and a window. Where the driver refuses (as on
// the handheld, which has no window) nothing changes. The caller gives the event no other use.
bool handle_full_screen_key(const InputEvent &event);

#endif
