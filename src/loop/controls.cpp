// controls.cpp -- the table of the controls, and an event's action in a loop.
#include "loop/controls.h"

#include "platform/buttons.h"
#include "platform/display.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace {

// Bits 0 and 1 match the first two places of a key list, so in the full screen row Return and
// Enter want Alt, while F11, at bit 2, acts without it.
constexpr uint8_t ALT_FIRST_TWO = 0b11; // Alt+Enter, either Enter key

} // namespace

// Rows stand in Action's order, since the action itself is the index. A key may serve two rows if
// their loops differ: Space fires in play and starts play on the title screen.
const Control CONTROLS[ACTION_COUNT] = {
    {"turn left", IN_PLAY, 0, {KEY_LEFT}, {BUTTON_LEFT, NO_BUTTON}},
    {"turn right", IN_PLAY, 0, {KEY_RIGHT}, {BUTTON_RIGHT, NO_BUTTON}},
    {"thrust", IN_PLAY, 0, {KEY_UP}, {BUTTON_UP, BUTTON_L, BUTTON_R, NO_BUTTON}},
    {"fire", IN_PLAY, 0, {KEY_SPACE}, {BUTTON_A, BUTTON_B, BUTTON_Y, BUTTON_X}},
    {"respawn", IN_PLAY, 0, {KEY_RSHIFT, KEY_LSHIFT}, {BUTTON_CLICK, NO_BUTTON}},
    {"back", IN_PLAY, 0, {KEY_ESCAPE}, {BUTTON_SELECT, NO_BUTTON}},
    {"play", IN_TITLE, 0, {KEY_SPACE}, {NO_BUTTON}},
    {"new game", IN_TITLE, 0, {KEY_A}, {BUTTON_A, NO_BUTTON}},
    {"continue", IN_TITLE, 0, {KEY_X}, {BUTTON_X, NO_BUTTON}},
    {"quit", IN_TITLE, 0, {KEY_ESCAPE}, {BUTTON_SELECT, NO_BUTTON}},
    {"full screen", IN_BOTH, ALT_FIRST_TWO, {KEY_RETURN, KEY_ENTER, KEY_F11}, {NO_BUTTON}},
    {"pause", IN_PLAY, 0, {KEY_P, KEY_PAUSE}, {NO_BUTTON}},
    {"mute", IN_BOTH, 0, {KEY_M}, {NO_BUTTON}},
    {"screenshot", IN_BOTH, 0, {KEY_F12}, {NO_BUTTON}},
};

Key chosen_keys[ACTION_COUNT][CONTROL_KEYS];
uint8_t chosen_with_alt[ACTION_COUNT];
bool keys_chosen[ACTION_COUNT];

namespace {

// `key` among the action's keys that want Alt held (`with_alt`) or that do not.
bool has_key(int action, int key, bool with_alt)
{
    const Key(&keys)[CONTROL_KEYS] = keys_of(static_cast<Action>(action));
    const uint8_t alt = alt_keys_of(static_cast<Action>(action));
    // The bound is tested first, so a list that fills all its places needs no KEY_NONE at its end.
    for (int k = 0; k < CONTROL_KEYS && keys[k] != KEY_NONE; k++) {
        // With alt 0b11, F11 at k = 2 gives (3 >> 2) & 1 = 0 and matches only when `with_alt` is
        // false.
        if (keys[k] == key && ((alt >> k) & 1) == (with_alt ? 1 : 0)) {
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

// Rows are tried in Action's order, so the first wins where two share a key in one loop. `action`
// is left as it was when none matches.
bool find_key(const InputEvent &event, uint8_t loop, bool with_alt, Action &action)
{
    for (int a = 0; a < ACTION_COUNT; a++) {
        if ((CONTROLS[a].loops & loop) != 0 && has_key(a, event.code, with_alt)) {
            action = static_cast<Action>(a);
            return true;
        }
    }
    return false;
}

} // namespace

// Clearing the flags is enough: the chosen keys stay stored but are not read while their flag is
// false.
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

uint8_t alt_keys_of(Action action)
{
    // The same flag must choose here as in keys_of, because each bit refers to a place in that
    // list.
    return keys_chosen[action] ? chosen_with_alt[action] : CONTROLS[action].with_alt;
}

bool find_action(const InputEvent &event, uint8_t loop, Action &action)
{
    switch (event.kind) {
    case INPUT_KEY_DOWN:
    case INPUT_KEY_UP:
        // The second pass lets a key without an Alt action of its own still work with Alt held:
        // Alt+Space fires in play.
        return (event.alt != 0 && find_key(event, loop, true, action)) ||
               find_key(event, loop, false, action);
    case INPUT_BUTTON_DOWN:
    case INPUT_BUTTON_UP:
        // Buttons come straight from CONTROLS, so the player's chosen keys never change them.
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

bool take_desktop_action(Action action)
{
    // The event's kind is not seen here, so the caller must pass presses only; a release passed
    // too would act a second time.
    switch (action) {
    case ACTION_FULL_SCREEN:
        switch_full_screen();
        return true;
    case ACTION_MUTE:
        switch_mute();
        return true;
    case ACTION_SCREENSHOT:
        save_screenshot();
        return true;
    default:
        return false;
    }
}
