// controls.cpp -- the table of the controls, and an event's action in a loop.
#include "loop/controls.h"

#include "platform/buttons.h"

const Control CONTROLS[ACTION_COUNT] = {
    {"turn left", IN_PLAY, false, {KEY_LEFT}, {BUTTON_LEFT, NO_BUTTON}},
    {"turn right", IN_PLAY, false, {KEY_RIGHT}, {BUTTON_RIGHT, NO_BUTTON}},
    {"thrust", IN_PLAY, false, {KEY_UP}, {BUTTON_UP, BUTTON_L, BUTTON_R, NO_BUTTON}},
    {"fire", IN_PLAY, false, {KEY_SPACE}, {BUTTON_A, BUTTON_B, BUTTON_Y, BUTTON_X}},
    {"respawn", IN_PLAY, false, {KEY_RSHIFT, KEY_LSHIFT}, {BUTTON_CLICK, NO_BUTTON}},
    {"back", IN_PLAY, false, {KEY_ESCAPE}, {BUTTON_SELECT, NO_BUTTON}},
    {"play", IN_TITLE, false, {KEY_SPACE}, {NO_BUTTON}},
    {"new game", IN_TITLE, false, {KEY_A}, {BUTTON_A, NO_BUTTON}},
    {"continue", IN_TITLE, false, {KEY_X}, {BUTTON_X, NO_BUTTON}},
    {"quit", IN_TITLE, false, {KEY_ESCAPE}, {BUTTON_SELECT, NO_BUTTON}},
    {"full screen", IN_BOTH, true, {KEY_RETURN, KEY_ENTER}, {NO_BUTTON}},
};

Key chosen_keys[ACTION_COUNT][CONTROL_KEYS];
bool keys_chosen[ACTION_COUNT];

namespace {

bool has_key(int action, int key)
{
    for (const Key k : keys_of(static_cast<Action>(action))) {
        if (k == KEY_NONE) {
            return false;
        }
        if (k == key) {
            return true;
        }
    }
    return false;
}

bool has_button(int action, int button)
{
    // The buttons end at the first NO_BUTTON: those after it are 0, the number of a button.
    for (const int b : CONTROLS[action].buttons) {
        if (b == NO_BUTTON) {
            return false;
        }
        if (b == button) {
            return true;
        }
    }
    return false;
}

bool find_key(const InputEvent &event, uint8_t loop, bool with_alt, Action &action)
{
    for (int a = 0; a < ACTION_COUNT; a++) {
        if ((CONTROLS[a].loops & loop) != 0 && CONTROLS[a].with_alt == with_alt &&
            has_key(a, event.code)) {
            action = static_cast<Action>(a);
            return true;
        }
    }
    return false;
}

} // namespace

void use_default_keys()
{
    for (bool &chosen : keys_chosen) {
        chosen = false;
    }
}

const Key (&keys_of(Action action))[CONTROL_KEYS]
{
    return keys_chosen[action] ? chosen_keys[action] : CONTROLS[action].keys;
}

bool find_action(const InputEvent &event, uint8_t loop, Action &action)
{
    switch (event.kind) {
    case INPUT_KEY_DOWN:
    case INPUT_KEY_UP:
        return (event.alt != 0 && find_key(event, loop, true, action)) ||
               find_key(event, loop, false, action);
    case INPUT_BUTTON_DOWN:
    case INPUT_BUTTON_UP:
        for (int a = 0; a < ACTION_COUNT; a++) {
            if ((CONTROLS[a].loops & loop) != 0 && has_button(a, event.code)) {
                action = static_cast<Action>(a);
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}
