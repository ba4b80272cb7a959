// pad_map.h -- a desktop pad played as the handheld: the one table from a pad's controls, laid out
// as players know them, to the handheld's buttons, and the step that turns readings into presses
// and releases. No SDL here: any library's pad, read into a PadReading, goes through it.
#ifndef ORBITSHARD_PAD_MAP_H
#define ORBITSHARD_PAD_MAP_H

#include <cstdint>

#include "platform/buttons.h"

enum PadButton {
    PAD_A,              // the bottom face button
    PAD_B,
    PAD_X,              // the left face button
    PAD_Y,
    PAD_BACK,           // Back, Share or Select
    PAD_START,
    PAD_LEFT_STICK,     // the left stick's click
    PAD_LEFT_SHOULDER,
    PAD_RIGHT_SHOULDER,
    PAD_UP,             // the d-pad
    PAD_DOWN,
    PAD_LEFT,
    PAD_RIGHT,
    PAD_BUTTONS
};

enum PadAxis {
    PAD_LEFT_X,         // -32768 (left) to 32767 (right)
    PAD_LEFT_Y,         // -32768 (up) to 32767 (down)
    PAD_LEFT_TRIGGER,   // 0 (released) to 32767
    PAD_RIGHT_TRIGGER,
    PAD_AXES
};

struct PadReading {
    bool buttons[PAD_BUTTONS];
    int32_t axes[PAD_AXES];
};

// Start is no button of the handheld; the loops give it the meaning of a key (platform/pad.h).
constexpr int PAD_START_OUTPUT = BUTTON_COUNT;
constexpr int PAD_OUTPUTS = BUTTON_COUNT + 1;

// What the pad held at the last reading. An axis counts as held beyond half its travel and as
// released below a quarter; in between it stays as it was, so a stick near a threshold does not
// chatter.
struct PadState {
    bool below_held[PAD_AXES];      // pushed toward the negative end
    bool above_held[PAD_AXES];
    bool output_held[PAD_OUTPUTS];  // by handheld button number, then Start
};

struct PadChange {
    int output;     // a handheld button number, or PAD_START_OUTPUT
    bool pressed;   // false: released
};

// Takes a new reading into `state`. An output is held while any of its sources is held; each
// output that was pressed or released since the last reading is written to `changes`, in output
// order, and their number is returned.
int step_pad(PadState &state, const PadReading &reading, PadChange changes[PAD_OUTPUTS]);

#endif
