// buttons.h -- the GP2X joystick 0 as that platform's SDL driver numbers its pad and buttons.
#ifndef ORBITSHARD_BUTTONS_H
#define ORBITSHARD_BUTTONS_H

constexpr int BUTTON_UP = 0;
constexpr int BUTTON_LEFT = 2;
constexpr int BUTTON_RIGHT = 6;
constexpr int BUTTON_SELECT = 9;
constexpr int BUTTON_L = 10;
constexpr int BUTTON_R = 11;
constexpr int BUTTON_A = 12;
constexpr int BUTTON_B = 13;
constexpr int BUTTON_Y = 14;
constexpr int BUTTON_X = 15;
constexpr int BUTTON_CLICK = 18;
constexpr int BUTTON_COUNT = 19;    // the driver numbers them 0 to 18

#endif
