// pad_map.cpp -- the pad's controls as the handheld's buttons, with the axes' hysteresis.
#include "platform/pad_map.h"

namespace {

constexpr int32_t PRESS_TRAVEL = 16384;  // half of an axis's travel: held beyond it
constexpr int32_t RELEASE_TRAVEL = 8192; // a quarter: released below it

enum SourceKind {
    SOURCE_BUTTON,
    SOURCE_AXIS_BELOW,  // the axis pushed toward its negative end
    SOURCE_AXIS_ABOVE,
};

struct PadBinding {
    SourceKind kind;
    int input;   // a PadButton or a PadAxis, by kind
    int output;  // a handheld button, or PAD_START_OUTPUT
};

// Rows that share an output are alternatives, so holding either one is enough. Row order does not
// affect the result, since step_pad reports changes by output number.
const PadBinding PAD_BINDINGS[] = {
    {SOURCE_BUTTON, PAD_UP, BUTTON_UP},
    {SOURCE_AXIS_BELOW, PAD_LEFT_Y, BUTTON_UP},
    {SOURCE_BUTTON, PAD_LEFT, BUTTON_LEFT},
    {SOURCE_AXIS_BELOW, PAD_LEFT_X, BUTTON_LEFT},
    {SOURCE_BUTTON, PAD_RIGHT, BUTTON_RIGHT},
    {SOURCE_AXIS_ABOVE, PAD_LEFT_X, BUTTON_RIGHT},
    {SOURCE_BUTTON, PAD_LEFT_SHOULDER, BUTTON_L},
    {SOURCE_AXIS_ABOVE, PAD_LEFT_TRIGGER, BUTTON_L},
    {SOURCE_BUTTON, PAD_RIGHT_SHOULDER, BUTTON_R},
    {SOURCE_AXIS_ABOVE, PAD_RIGHT_TRIGGER, BUTTON_R},
    {SOURCE_BUTTON, PAD_A, BUTTON_A},
    {SOURCE_BUTTON, PAD_B, BUTTON_B},
    {SOURCE_BUTTON, PAD_Y, BUTTON_Y},
    {SOURCE_BUTTON, PAD_X, BUTTON_X},
    {SOURCE_BUTTON, PAD_BACK, BUTTON_SELECT},
    {SOURCE_BUTTON, PAD_DOWN, BUTTON_CLICK},
    {SOURCE_BUTTON, PAD_LEFT_STICK, BUTTON_CLICK},
    {SOURCE_BUTTON, PAD_START, PAD_START_OUTPUT},
};

// `travel` is the distance toward the end being tested, negative when the axis is on the other
// side. From rest, 10000 stays released and 20000 presses; falling back to 10000 then stays held,
// and 8000 releases. Exactly 16384 or 8192 keeps the earlier answer.
bool past_thresholds(bool held, int64_t travel)
{
    if (travel > PRESS_TRAVEL) {
        return true;
    }
    if (travel < RELEASE_TRAVEL) {
        return false;
    }
    return held;
}

// Axis rows read the thresholded state rather than the raw reading, so step_pad must update that
// state first.
bool source_held(const PadState &state, const PadReading &reading, const PadBinding &binding)
{
    switch (binding.kind) {
    case SOURCE_BUTTON:
        return reading.buttons[binding.input];
    case SOURCE_AXIS_BELOW:
        return state.below_held[binding.input];
    case SOURCE_AXIS_ABOVE:
        return state.above_held[binding.input];
    }
    return false;
}

} // namespace

int step_pad(PadState &state, const PadReading &reading, PadChange changes[PAD_OUTPUTS])
{
    for (int axis = 0; axis < PAD_AXES; axis++) {
        // 64 bits wide so that negating even the lowest int32_t value cannot overflow.
        const int64_t value = reading.axes[axis];
        state.below_held[axis] = past_thresholds(state.below_held[axis], -value);
        state.above_held[axis] = past_thresholds(state.above_held[axis], value);
    }
    // Sources are merged before comparing: letting go of the d-pad's up while the stick is still
    // pushed up reports no release.
    bool held[PAD_OUTPUTS] = {};
    for (const PadBinding &binding : PAD_BINDINGS) {
        if (source_held(state, reading, binding)) {
            held[binding.output] = true;
        }
    }
    int count = 0;
    for (int output = 0; output < PAD_OUTPUTS; output++) {
        // Each output adds at most one change, so `changes` cannot overflow, and storing the new
        // value keeps the next call from reporting it again.
        if (held[output] != state.output_held[output]) {
            state.output_held[output] = held[output];
            changes[count++] = {output, held[output]};
        }
    }
    return count;
}
