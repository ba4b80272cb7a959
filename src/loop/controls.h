// controls.h -- the one table of the game's controls: each action with its keys and the handheld's
// buttons, and the loops it acts in. The play loop and the title screen find their actions here;
// the keys settings, the replays' tests and the check of the documents read the same table.
#ifndef ORBITSHARD_CONTROLS_H
#define ORBITSHARD_CONTROLS_H

#include <cstdint>

#include "platform/input.h"

enum Action : uint8_t {
    ACTION_TURN_LEFT,
    ACTION_TURN_RIGHT,
    ACTION_THRUST,
    ACTION_FIRE,
    ACTION_RESPAWN,     // while held, a lost ship comes back even onto a rock
    ACTION_BACK,        // from play to the title screen; the game stays resumable
    ACTION_PLAY,        // on the title screen: continue the game if there is one, else a new one
    ACTION_NEW_GAME,
    ACTION_CONTINUE,    // only while there is a game to continue
    ACTION_QUIT,
    ACTION_FULL_SCREEN, // full screen or a window
    ACTION_PAUSE,       // play held, or going on
    ACTION_MUTE,        // every sound off, or on again
    ACTION_SCREENSHOT,  // the picture saved in a file
    ACTION_COUNT
};

// The loops an action acts in.
enum ControlLoops : uint8_t {
    IN_TITLE = 1,
    IN_PLAY = 2,
    IN_BOTH = IN_TITLE | IN_PLAY,
};

constexpr int CONTROL_KEYS = 4;     // the keys of one action at most
constexpr int CONTROL_BUTTONS = 4;  // its handheld buttons at most
constexpr int NO_BUTTON = -1;

struct Control {
    const char *name;               // as the documents and the keys settings call it
    uint8_t loops;                  // ControlLoops
    uint8_t with_alt;               // bit k set: keys[k] acts only with an Alt key held
    Key keys[CONTROL_KEYS];         // its keys unless the player chose others; KEY_NONE after them
    int buttons[CONTROL_BUTTONS];   // the handheld's button numbers; NO_BUTTON after them
};

// By Action.
extern const Control CONTROLS[ACTION_COUNT];

// The keys the player chose for an action, which it answers to in place of CONTROLS' own while
// keys_chosen says so (KEY_NONE after them); all false at start.
extern Key chosen_keys[ACTION_COUNT][CONTROL_KEYS];
extern uint8_t chosen_with_alt[ACTION_COUNT];   // as Control's with_alt
extern bool keys_chosen[ACTION_COUNT];
// Every action back to CONTROLS' keys.
void use_default_keys();
// The keys `action` answers to now, and which of them want Alt (as Control's with_alt).
const Key (&keys_of(Action action))[CONTROL_KEYS];
uint8_t alt_keys_of(Action action);

// The action `event`, a key's or a button's press or release, asks of the loop `loop` (IN_TITLE
// or IN_PLAY); false where it asks none. A key with Alt held is first the key of an action that
// wants Alt (Alt+Enter), else the key's own.
bool find_action(const InputEvent &event, uint8_t loop, Action &action);

// A press of an action both loops take alike, of the desktop's rather than the game's (full
// screen, mute, a screenshot): taken, and true; false for any other action.
bool take_desktop_action(Action action);

#endif
