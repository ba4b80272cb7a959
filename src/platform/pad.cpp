// pad.cpp -- the devices' events as the game's input: SDL's queue, then the pad's state turned into
// the handheld's buttons, then on the desktop a window losing its focus.
#include "platform/pad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/log.h"
#include "platform/platform.h"

#ifndef ORBITSHARD_HANDHELD
#define ORBITSHARD_HANDHELD 0
#endif

InputState input_state;
InputSource input_source = poll_devices;
const char GAME_CONTROLLERS_HINT[] = "SDL12COMPAT_USE_GAME_CONTROLLERS";
const char PAD_LEFT_OUT_WARNING[] =
    "\nWarning: The joystick is left out: this SDL does not tell which of its controls is"
    " which; the SDL 1.2 compatibility library does.\n";

namespace {

// The handheld's driver numbers its buttons as the loops read them, and its screen never loses
// the focus.
constexpr bool HANDHELD = ORBITSHARD_HANDHELD != 0;

// The player's pad mappings, which the library reads afresh at every start of its joystick
// subsystem, so at every search for a pad: a FIFO with no writer would hold up start-up for good,
// and a huge file cost every search its reading. Only a regular file of at most this size is
// left to it: some ten times the community's collection of mappings for every known pad.
const char PAD_MAP_FILE_VARIABLE[] = "SDL_GAMECONTROLLERCONFIG_FILE";
constexpr off_t PAD_MAP_FILE_MAX = 4 * 1024 * 1024;
const char PAD_MAP_IGNORED[] =
    "\nWarning: the pad mapping file %s is not read: it is no regular file of at most 4 MB.\n";

// Without a joystick, the title screen looks for a newly connected pad once a second.
constexpr int PAD_SEARCH_FRAMES = 50;
int frames_unsearched;

// The events of one frame that come after SDL's queue: at most one for every pad output and
// one for a lost focus.
constexpr int PENDING_SIZE = PAD_OUTPUTS + 1;
InputEvent pending[PENDING_SIZE];
int pending_count;
int pending_next;
bool pad_read; // this frame's reading is in `pending`

void add_pending(InputKind kind, int code)
{
    if (pending_count < PENDING_SIZE) {
        pending[pending_count++] = InputEvent{kind, static_cast<uint8_t>(code), 0};
    }
}

Key start_key(InputContext context)
{
    return context == INPUT_PLAY ? KEY_ESCAPE : KEY_SPACE;
}

// SDL's event as the game's, or false for one the game has no use for (a key it does not know,
// the mouse, a joystick's motion).
bool translate(const SDL_Event &sdl, InputEvent &event)
{
    switch (sdl.type) {
    case SDL_QUIT:
        event = InputEvent{INPUT_QUIT, 0, 0};
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const Key key = game_key(sdl.key.keysym.sym);
        const bool down = sdl.type == SDL_KEYDOWN;
        const bool alt = down && (sdl.key.keysym.mod & KMOD_ALT) != 0;
        event = InputEvent{down ? INPUT_KEY_DOWN : INPUT_KEY_UP, key, static_cast<uint8_t>(alt)};
        return key != KEY_NONE;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        event = InputEvent{sdl.type == SDL_JOYBUTTONDOWN ? INPUT_BUTTON_DOWN : INPUT_BUTTON_UP,
                           sdl.jbutton.button, 0};
        return true;
    default:
        return false;
    }
}

// The pad's own events: the library may deliver them besides the state, and the state counts.
// A joystick left out gives none at all.
bool from_pad(const SDL_Event &event)
{
    if (input_state.pad == nullptr && !input_state.joystick_left_out) {
        return false;
    }
    const bool left_out = input_state.joystick_left_out;
    switch (event.type) {
    case SDL_JOYAXISMOTION:
        return left_out || event.jaxis.which == input_state.pad_index;
    case SDL_JOYBALLMOTION:
        return left_out || event.jball.which == input_state.pad_index;
    case SDL_JOYHATMOTION:
        return left_out || event.jhat.which == input_state.pad_index;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return left_out || event.jbutton.which == input_state.pad_index;
    default:
        return false;
    }
}

// Any loss counts, whatever came before it: classic SDL 1.2 posts no gain when the window first
// has the focus, so a rule that waited for one would never act there.
void note_focus(const SDL_Event &event)
{
    if (!HANDHELD && focus_change(event) == FOCUS_LOST) {
        add_pending(INPUT_FOCUS_LOST, 0);
    }
}

// The library lists the pads only when its joystick subsystem starts, so a pad connected later is
// found by starting it afresh. Nothing is open then, so nothing is closed; where the subsystem
// never started, or will not start again, there is nothing to look for.
void look_for_pad()
{
    if (HANDHELD || joystick != nullptr || SDL_WasInit(SDL_INIT_JOYSTICK) == 0 ||
        ++frames_unsearched < PAD_SEARCH_FRAMES) {
        return;
    }
    frames_unsearched = 0;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 && SDL_NumJoysticks() > 0) {
        joystick = SDL_JoystickOpen(0);
        start_pad(joystick);
    }
}

void read_pad(InputContext context)
{
    if (input_state.pad == nullptr) {
        return;
    }
    SDL_JoystickUpdate();
    const PadNumbering &numbering = *pad_numbering();
    PadReading reading{};
    for (int button = 0; button < PAD_BUTTONS; button++) {
        reading.buttons[button] =
            SDL_JoystickGetButton(input_state.pad, numbering.buttons[button]) != 0;
    }
    for (int axis = 0; axis < PAD_AXES; axis++) {
        reading.axes[axis] = SDL_JoystickGetAxis(input_state.pad, numbering.axes[axis]);
    }
    PadChange changes[PAD_OUTPUTS];
    const int count = step_pad(input_state.pad_state, reading, changes);
    for (int i = 0; i < count; i++) {
        if (changes[i].output != PAD_START_OUTPUT) {
            add_pending(changes[i].pressed ? INPUT_BUTTON_DOWN : INPUT_BUTTON_UP,
                        changes[i].output);
        } else if (changes[i].pressed) {
            add_pending(INPUT_KEY_DOWN, start_key(context));
        }
    }
}

// A mapping file that cannot be opened is the library's to skip, as it does.
void keep_only_a_sane_pad_map_file()
{
    const char *path = getenv(PAD_MAP_FILE_VARIABLE);
    const int fd = path != nullptr ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0) {
        return;
    }
    struct stat status {};
    const bool sane =
        fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= PAD_MAP_FILE_MAX;
    close(fd);
    if (!sane) {
        fprintf(log_stream, PAD_MAP_IGNORED, path);
        unsetenv(PAD_MAP_FILE_VARIABLE);
    }
}

} // namespace

void prepare_pad()
{
    if (!HANDHELD) {
        setenv(GAME_CONTROLLERS_HINT, "1", 1);
        keep_only_a_sane_pad_map_file();
    }
}

void start_pad(SDL_Joystick *opened)
{
    if (HANDHELD || opened == nullptr) {
        return;
    }
    // Classic SDL 1.2 numbers a pad's controls as the pad's maker and the kernel's driver did,
    // which says nothing of which is which: read as the handheld's buttons, an ordinary pad
    // would leave the game and thrust where it means to fire, and never fire at all. The
    // compatibility library leaves out the pads it does not know, and here none is known.
    const PadNumbering *numbering = pad_numbering();
    if (numbering == nullptr) {
        input_state.joystick_left_out = true;
        fputs(PAD_LEFT_OUT_WARNING, log_stream);
        return;
    }
    if (SDL_JoystickNumButtons(opened) < numbering->min_buttons ||
        SDL_JoystickNumAxes(opened) < numbering->min_axes) {
        return;
    }
    input_state.pad = opened;
    input_state.pad_index = SDL_JoystickIndex(opened);
}

bool poll_devices(InputEvent &event, InputContext context)
{
    SDL_Event sdl;
    while (!pad_read) {
        if (SDL_PollEvent(&sdl) <= 0) {
            if (context == INPUT_TITLE) {
                look_for_pad();
            }
            read_pad(context);
            pad_read = true;
            break;
        }
        if (from_pad(sdl)) {
            continue;
        }
        note_focus(sdl);
        if (translate(sdl, event)) {
            return true;
        }
    }
    if (pending_next < pending_count) {
        event = pending[pending_next++];
        return true;
    }
    pending_count = 0;
    pending_next = 0;
    pad_read = false;
    return false;
}

bool poll_input(InputEvent &event, InputContext context)
{
    return input_source(event, context);
}
