// display.h -- what the loops ask of the screen around their drawing: the frame's ground, and
// showing the finished frame.
#ifndef ORBITSHARD_DISPLAY_H
#define ORBITSHARD_DISPLAY_H

// The background image over the whole screen (under a play frame).
void paint_background();
// The whole screen black (under a title frame).
void paint_black();
// Shows the finished frame on the display.
void show_frame();

#endif
