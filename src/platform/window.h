// window.h -- the desktop's switch between full screen and a window, which the title screen and
// the play loop both offer.
#ifndef ORBITSHARD_WINDOW_H
#define ORBITSHARD_WINDOW_H

// Asks the video driver to switch `screen` between full screen and a window. Where the driver
// refuses (as on the handheld, which has no window) nothing changes.
void switch_full_screen();

// Puts the game's window, with the frame the window manager gives it, in the middle of the X
// screen; elsewhere the window stays where the system put it.
void centre_window();

#endif
