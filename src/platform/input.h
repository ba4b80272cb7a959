// input.h -- the game's own input: what the platform's devices (SDL's events, a desktop pad, the
// window's focus) come to, as plain values. The loops read nothing else, and a test or a replay
// player can stand in for the devices with events of the same kind.
#ifndef ORBITSHARD_INPUT_H
#define ORBITSHARD_INPUT_H

#include <cstdint>

// The keyboard's keys the game knows by name; any other key is not passed on.
enum Key : uint8_t {
    KEY_NONE,
    KEY_ESCAPE, KEY_SPACE, KEY_RETURN, KEY_ENTER, KEY_TAB, KEY_BACKSPACE,
    KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT,
    KEY_LSHIFT, KEY_RSHIFT, KEY_LCTRL, KEY_RCTRL, KEY_LALT, KEY_RALT,
    KEY_INSERT, KEY_DELETE, KEY_HOME, KEY_END, KEY_PAGEUP, KEY_PAGEDOWN, KEY_PAUSE,
    KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11,
    KEY_F12,
    KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
    KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    KEY_KP0, KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4, KEY_KP5, KEY_KP6, KEY_KP7, KEY_KP8, KEY_KP9,
    KEY_MINUS, KEY_EQUALS, KEY_COMMA, KEY_PERIOD, KEY_SLASH, KEY_SEMICOLON, KEY_QUOTE,
    KEY_BACKSLASH, KEY_LEFTBRACKET, KEY_RIGHTBRACKET, KEY_BACKQUOTE,
    KEY_COUNT
};

// A key's name as scripts and settings write it ("space", "f11", "a"), or null for KEY_NONE.
const char *key_name(Key key);
// The key of that name, or KEY_NONE.
Key key_named(const char *name);

enum InputKind : uint8_t {
    INPUT_KEY_DOWN,     // `code` is a Key
    INPUT_KEY_UP,
    INPUT_BUTTON_DOWN,  // `code` is a handheld button number (platform/buttons.h)
    INPUT_BUTTON_UP,
    INPUT_FOCUS_LOST,   // the window lost the input focus (never on the handheld)
    INPUT_QUIT,         // the window was closed, or the system asks the program to end
};

// One input event, three bytes with no pointer in them: it can be stored, compared and written
// down as it is.
struct InputEvent {
    uint8_t kind;  // an InputKind
    uint8_t code;  // the key or the button; 0 for the other kinds
    uint8_t alt;   // INPUT_KEY_DOWN: 1 while either Alt key was held, else 0
};

// Which loop asks: the pad's Start means what a key means there.
enum InputContext {
    INPUT_TITLE,  // Start is Space: continue, else a new game
    INPUT_PLAY,   // Start is Escape: back to the title, the game stays resumable
};

// The loops' next event of this frame: false once all are taken, and the next call begins the
// next frame's. It asks `input_source`.
bool poll_input(InputEvent &event, InputContext context);

// The devices' events, in this order: SDL's queue (a key, a joystick button, quit, a lost
// focus), then the pad's presses and releases of that frame as the handheld's buttons, and its
// Start as a press of Space or Escape by `context`; on the desktop a lost focus comes after the
// pad's events. On the title screen of a desktop without a joystick, it looks for a newly
// connected one now and then.
bool poll_devices(InputEvent &event, InputContext context);

// Where poll_input takes its events: poll_devices, unless a test or a replay player has put its
// own source here (which may pass the devices' events on after its own).
using InputSource = bool (*)(InputEvent &event, InputContext context);
extern InputSource input_source;

#endif
