// display.h -- what the loops ask of the screen around their drawing: the frame's ground, showing
// the finished frame, and a screenshot of it.
#ifndef ORBITSHARD_DISPLAY_H
#define ORBITSHARD_DISPLAY_H

// The background image over the whole screen (under a play frame).
void paint_background();
// The whole screen black (under a title frame).
void paint_black();
// Shows the finished frame on the display.
void show_frame();

// Saves the picture on the screen as a BMP file in the working directory (the player's, where the
// saved game is), under the first name SCREENSHOT_NAME gives that no file has yet, and says the
// name in the log (or why it could not).
void save_screenshot();
extern const char SCREENSHOT_NAME[];   // a printf format of the screenshot's number
constexpr int SCREENSHOT_NUMBERS = 9999; // numbers 1 to this are tried

#endif
