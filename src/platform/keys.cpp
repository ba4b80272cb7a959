// keys.cpp -- the names of the game's keys, as replay scripts and the keys settings write them.
#include <cstring>

#include "platform/input.h"

namespace {

// By Key, from KEY_NONE (no name).
const char *const KEY_NAMES[KEY_COUNT] = {
    nullptr,
    "escape", "space", "return", "enter", "tab", "backspace",
    "up", "down", "left", "right",
    "lshift", "rshift", "lctrl", "rctrl", "lalt", "ralt",
    "insert", "delete", "home", "end", "pageup", "pagedown", "pause",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "kp0", "kp1", "kp2", "kp3", "kp4", "kp5", "kp6", "kp7", "kp8", "kp9",
    "minus", "equals", "comma", "period", "slash", "semicolon", "quote",
    "backslash", "leftbracket", "rightbracket", "backquote",
};

} // namespace

const char *key_name(Key key)
{
    return key < KEY_COUNT ? KEY_NAMES[key] : nullptr;
}

Key key_named(const char *name)
{
    for (int key = KEY_NONE + 1; key < KEY_COUNT; key++) {
        if (strcmp(KEY_NAMES[key], name) == 0) {
            return static_cast<Key>(key);
        }
    }
    return KEY_NONE;
}
