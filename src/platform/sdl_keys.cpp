// sdl_keys.cpp -- SDL's key codes as the game's keys (platform/input.h).
#include <SDL.h>

#include "platform/pad.h"

namespace {

// Translates an SDL key code into the game's own by two tables: runs of consecutive codes,
// converted by offset, and single pairs, searched one by one. A code found in neither gives
// KEY_NONE.
struct KeyCode {
    SDLKey sdl;
    Key key;
};

// Left and right modifiers stay distinct, and so do Return and the keypad's Enter, so a caller
// that accepts either must test for both.
const KeyCode KEY_CODES[] = {
    {SDLK_ESCAPE, KEY_ESCAPE}, {SDLK_SPACE, KEY_SPACE}, {SDLK_RETURN, KEY_RETURN},
    {SDLK_KP_ENTER, KEY_ENTER}, {SDLK_TAB, KEY_TAB}, {SDLK_BACKSPACE, KEY_BACKSPACE},
    {SDLK_UP, KEY_UP}, {SDLK_DOWN, KEY_DOWN}, {SDLK_LEFT, KEY_LEFT}, {SDLK_RIGHT, KEY_RIGHT},
    {SDLK_LSHIFT, KEY_LSHIFT}, {SDLK_RSHIFT, KEY_RSHIFT}, {SDLK_LCTRL, KEY_LCTRL},
    {SDLK_RCTRL, KEY_RCTRL}, {SDLK_LALT, KEY_LALT}, {SDLK_RALT, KEY_RALT},
    {SDLK_INSERT, KEY_INSERT}, {SDLK_DELETE, KEY_DELETE}, {SDLK_HOME, KEY_HOME},
    {SDLK_END, KEY_END}, {SDLK_PAGEUP, KEY_PAGEUP}, {SDLK_PAGEDOWN, KEY_PAGEDOWN},
    {SDLK_PAUSE, KEY_PAUSE},
    {SDLK_F1, KEY_F1}, {SDLK_F2, KEY_F2}, {SDLK_F3, KEY_F3}, {SDLK_F4, KEY_F4},
    {SDLK_F5, KEY_F5}, {SDLK_F6, KEY_F6}, {SDLK_F7, KEY_F7}, {SDLK_F8, KEY_F8},
    {SDLK_F9, KEY_F9}, {SDLK_F10, KEY_F10}, {SDLK_F11, KEY_F11}, {SDLK_F12, KEY_F12},
    {SDLK_MINUS, KEY_MINUS}, {SDLK_EQUALS, KEY_EQUALS}, {SDLK_COMMA, KEY_COMMA},
    {SDLK_PERIOD, KEY_PERIOD}, {SDLK_SLASH, KEY_SLASH}, {SDLK_SEMICOLON, KEY_SEMICOLON},
    {SDLK_QUOTE, KEY_QUOTE}, {SDLK_BACKSLASH, KEY_BACKSLASH},
    {SDLK_LEFTBRACKET, KEY_LEFTBRACKET}, {SDLK_RIGHTBRACKET, KEY_RIGHTBRACKET},
    {SDLK_BACKQUOTE, KEY_BACKQUOTE},
};

// SDL numbers the letters, the digits and the keypad's digits in a row, as the game does.
struct KeyRun {
    // Both ends belong to the run.
    SDLKey first_sdl, last_sdl;
    Key first;
};

const KeyRun KEY_RUNS[] = {
    {SDLK_a, SDLK_z, KEY_A},
    {SDLK_0, SDLK_9, KEY_0},
    {SDLK_KP0, SDLK_KP9, KEY_KP0},
};

} // namespace

// The runs and the pairs share no SDL code, so the order of the two searches does not affect the
// result.
Key game_key(SDLKey sdl)
{
    for (const KeyRun &run : KEY_RUNS) {
        if (sdl >= run.first_sdl && sdl <= run.last_sdl) {
            // The distance into the run carries over: SDLK_c is 2 past SDLK_a, so it gives KEY_A +
            // 2. This holds only while the game's keys are consecutive too.
            return static_cast<Key>(run.first + (sdl - run.first_sdl));
        }
    }
    for (const KeyCode &code : KEY_CODES) {
        if (code.sdl == sdl) {
            return code.key;
        }
    }
    return KEY_NONE;
}
