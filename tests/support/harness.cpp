// harness.cpp -- the scripted-play harness: the game's input fed by frame, and the link-time
// wrappers behind the clock, the flip, the mixer, the pad and rand().
#include "harness.h"

#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

#include "loop/save_notice.h"
#include "platform/media.h"
#include "platform/pad.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/sound_handles.h"
#include "world/world.h"

extern "C" {
// Runs the game's loops from a script by standing between them and the libraries. The __wrap_
// functions simulate a call or forward it to its __real_ counterpart, depending on the mode flags;
// rand() is counted and forwarded in either mode. The flip counter is the common timeline: a
// scripted flip advances it, and polls look for events under flips + 1. reset() switches the
// simulation on with everything cleared, a test then scripts events and runs a loop, and the logs
// tell what the loop did. start_afresh() switches the simulation off and releases what was loaded.
Uint32 __real_SDL_GetTicks(void);
int __real_clock_gettime(clockid_t clock, struct timespec *now);
void __real_SDL_Delay(Uint32 ms);
int __real_SDL_PollEvent(SDL_Event *event);
int __real_SDL_Flip(SDL_Surface *surface);
int __real_Mix_PlayChannelTimed(int channel, Mix_Chunk *chunk, int loops, int ticks);
int __real_Mix_Playing(int channel);
int __real_Mix_HaltChannel(int channel);
int __real_Mix_PlayMusic(Mix_Music *music, int loops);
int __real_Mix_PlayingMusic(void);
void __real_SDL_JoystickUpdate(void);
Uint8 __real_SDL_JoystickGetButton(SDL_Joystick *joystick, int button);
Sint16 __real_SDL_JoystickGetAxis(SDL_Joystick *joystick, int axis);
int __real_rand(void);
}

namespace harness {

bool virtual_clock;
uint32_t clock_ms;
uint32_t flip_cost_ms;
std::vector<uint32_t> delays;
uint64_t wall_clock_ms;
bool scripted_input;
int flips;
int frame_limit;
std::function<void(int frame)> on_flip;
bool fake_mixer;
std::vector<std::string> mixer_log;
bool channel_busy[8];
int reserved_channels;
std::vector<std::pair<int, int>> play_timing;
bool music_playing;
long rand_calls;
Uint8 pad_buttons[32];
Sint16 pad_axes[8];

namespace {

bool fake_pad;
// Stands for the pad's handle: only compared, never read.
char fake_pad_handle;

// Both scripts are keyed by frame number. Events are erased as they are delivered, so a frame's
// entry can remain with an empty list, and readers check for that as well as for a missing entry.
std::map<int, std::vector<InputEvent>> script;
std::map<int, std::vector<SDL_Event>> sdl_script;
// Frames count from 1, so 0 means that no quit has been delivered yet.
int quit_delivered_frame;
// Only the addresses matter to the fake mixer: effect_name tells effects apart by them, and
// start_afresh knows by them what it must not free.
Mix_Chunk fake_chunks[EFFECT_COUNT];

// Indexed like `effects`, so the names must stay in the order of the effect ids.
const char *const EFFECT_NAMES[EFFECT_COUNT] = {
    "SHOT", "ROCK_1", "ROCK_2", "ROCK_3", "ROCK_4", "THRUST", "SHIP_EXPLODE", "GAME_OVER",
    "EXTRA_LIFE",
};

std::string effect_name(const Mix_Chunk *chunk)
{
    for (int id = 0; id < EFFECT_COUNT; id++) {
        // Empty slots of `effects` are null, so without the null check a null chunk would be named
        // after the first empty slot.
        if (chunk != nullptr && chunk == effects[id]) {
            return EFFECT_NAMES[id];
        }
    }
    return "?";
}

// The loops' input while the harness runs them: the frame's quit, its script, then the devices.
bool scripted_source(InputEvent &event, InputContext context)
{
    const int frame = flips + 1;
    // Once per frame, so that a loop polling until the queue is empty still gets to its flip.
    if (frame >= frame_limit && quit_delivered_frame != frame) {
        // Noted before returning, so the frame's next poll goes on to the script. With frame_limit
        // 5, frame 5 gets one quit and, if the loop still runs, frame 6 gets another.
        quit_delivered_frame = frame;
        event = quit_event();
        return true;
    }
    auto pending = script.find(frame);
    if (pending != script.end() && !pending->second.empty()) {
        event = pending->second.front();
        pending->second.erase(pending->second.begin());
        return true;
    }
    return poll_devices(event, context);
}

} // namespace

// Call use_fake_pad() after this, not before, since the pad and the input state are cleared here.
// The effects, sound_enabled, the screen and the world are left as they are.
void reset()
{
    virtual_clock = true;
    clock_ms = 0;
    flip_cost_ms = 0;
    delays.clear();
    wall_clock_ms = 0;
    scripted_input = true;
    flips = 0;
    frame_limit = 1000000;
    quit_delivered_frame = 0;
    script.clear();
    sdl_script.clear();
    input_source = scripted_source;
    on_flip = nullptr;
    fake_mixer = true;
    mixer_log.clear();
    for (bool &busy : channel_busy) {
        busy = false;
    }
    music_playing = false;
    reserved_channels = 0;
    play_timing.clear();
    rand_calls = 0;
    fake_pad = false;
    for (Uint8 &button : pad_buttons) {
        button = 0;
    }
    for (Sint16 &axis : pad_axes) {
        axis = 0;
    }
    input_state = InputState{};
    save_notice_frames = 0;
}

void start_afresh()
{
    // Has to come first: it turns on the very switches that the following lines turn off.
    reset();
    virtual_clock = false;
    scripted_input = false;
    input_source = poll_devices;
    fake_mixer = false;
    sound_enabled = 0;
    // What a test loaded is freed and its audio device, window and surfaces go with SDL, so that
    // nothing points at them and nothing is left for the leak check at the end.
    for (int id = 0; id < EFFECT_COUNT; id++) {
        // The fake chunks are static storage that SDL_mixer did not allocate, so they must not
        // reach Mix_FreeChunk. Loaded chunks and music are freed while the audio device is still
        // open.
        if (effects[id] != &fake_chunks[id]) {
            Mix_FreeChunk(effects[id]);
        }
        effects[id] = nullptr;
    }
    Mix_FreeMusic(music_track);
    music_track = nullptr;
    SDL_FreeSurface(background);
    background = nullptr;
    // Mix_QuerySpec returns how many times the device has been opened, and each opening needs a
    // close of its own.
    while (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        Mix_CloseAudio();
    }
    SDL_Quit();
    // The video surface belongs to SDL and went with SDL_Quit, so the pointer is dropped rather
    // than freed.
    screen = nullptr;
}

void use_fake_pad()
{
    fake_pad = true;
    // Gives the game a non-null handle. The button and axis wrappers ignore it while fake_pad is
    // set and read the arrays instead.
    input_state.pad = reinterpret_cast<SDL_Joystick *>(&fake_pad_handle);
    input_state.pad_index = 0;
}

void open_screen(int bpp)
{
    // SDL video is started only if it is not already running, so a test can call this after
    // something else has initialised it.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "harness: SDL_Init: %s\n", SDL_GetError());
        abort();
    }
    screen = SDL_SetVideoMode(320, 240, bpp, 0);
    if (screen == nullptr) {
        fprintf(stderr, "harness: SDL_SetVideoMode: %s\n", SDL_GetError());
        abort();
    }
    SDL_Surface *black = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 24, 0xff, 0xff00, 0xff0000, 0);
    SDL_FillRect(black, nullptr, 0);
    // SDL_DisplayFormat converts to the format of the current video mode, so the mode must be set
    // before this.
    background = SDL_DisplayFormat(black);
    SDL_FreeSurface(black);
}

void at_frame(int frame, const InputEvent &event)
{
    script[frame].push_back(event);
}

void push(const InputEvent &event)
{
    // Before the first flip this is frame 1. Inside on_flip(3) the counter is already 3, so the
    // event goes to frame 4.
    script[flips + 1].push_back(event);
}

InputEvent key_down(Key key, bool alt) { return {INPUT_KEY_DOWN, key, static_cast<uint8_t>(alt)}; }
InputEvent key_up(Key key) { return {INPUT_KEY_UP, key, 0}; }
InputEvent joy_down(int button) { return {INPUT_BUTTON_DOWN, static_cast<uint8_t>(button), 0}; }
InputEvent joy_up(int button) { return {INPUT_BUTTON_UP, static_cast<uint8_t>(button), 0}; }
InputEvent quit_event() { return {INPUT_QUIT, 0, 0}; }
InputEvent focus_lost() { return {INPUT_FOCUS_LOST, 0, 0}; }

void at_frame_sdl(int frame, const SDL_Event &event)
{
    sdl_script[frame].push_back(event);
}

SDL_Event sdl_key_down(SDLKey key, SDLMod mod)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

void use_fake_effects()
{
    for (int id = 0; id < EFFECT_COUNT; id++) {
        effects[id] = &fake_chunks[id];
    }
    sound_enabled = 1;
}

std::vector<std::string> mixer_matching(const std::string &prefix)
{
    std::vector<std::string> found;
    for (const std::string &entry : mixer_log) {
        // The prefix is taken literally: "play" also finds "playing 0" and "play@0 SHOT", while
        // "play " with its space finds only plays on channel -1.
        if (entry.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(entry);
        }
    }
    return found;
}

void place_rock(int slot, int32_t x, int32_t y, int32_t size)
{
    Rock &rock = rocks[slot];
    // Clears whatever the slot's previous rock left behind, its motion included, before the few
    // fields below are set.
    rock = Rock{};
    rock.active = 1;
    rock.size = size;
    rock.x = x;
    rock.y = y;
}

int active_rocks()
{
    int count = 0;
    for (const Rock &rock : rocks) {
        count += rock.active != 0 ? 1 : 0;
    }
    return count;
}

int shots_in_flight()
{
    int count = 0;
    for (const Shot &shot : shots) {
        count += shot.life > 0 ? 1 : 0;
    }
    return count;
}

std::vector<int> rand_tape(unsigned seed, int count)
{
    srand(seed);
    std::vector<int> tape;
    for (int i = 0; i < count; i++) {
        // These draws pass through the wrapper too, so rand_calls rises by `count`. A test that
        // counts the game's own calls should take its starting value after this.
        tape.push_back(rand());
    }
    srand(seed);
    return tape;
}

} // namespace harness

using namespace harness;

extern "C" {

Uint32 __wrap_SDL_GetTicks(void)
{
    return virtual_clock ? clock_ms : __real_SDL_GetTicks();
}

int __wrap_clock_gettime(clockid_t clock, struct timespec *now)
{
    // Only the wall clock is scripted; other clocks, such as CLOCK_MONOTONIC, keep their real
    // time.
    if (!virtual_clock || clock != CLOCK_REALTIME) {
        return __real_clock_gettime(clock, now);
    }
    constexpr uint64_t MS_PER_SECOND = 1000;
    constexpr uint64_t NS_PER_MS = 1000000;
    now->tv_sec = static_cast<time_t>(wall_clock_ms / MS_PER_SECOND);
    // A wall clock of 1234567 ms reads as 1234 s and 567000000 ns.
    now->tv_nsec = static_cast<long>(wall_clock_ms % MS_PER_SECOND * NS_PER_MS);
    return 0;
}

void __wrap_SDL_Delay(Uint32 ms)
{
    if (!virtual_clock) {
        __real_SDL_Delay(ms);
        return;
    }
    // Returns at once: the wait exists only as a record and a step of the virtual clock.
    delays.push_back(ms);
    clock_ms += ms;
}

int __wrap_SDL_PollEvent(SDL_Event *event)
{
    if (!scripted_input) {
        return __real_SDL_PollEvent(event);
    }
    // An event is found only while its frame is current. One that is not polled before the next
    // flip stays in the script undelivered.
    auto pending = sdl_script.find(flips + 1);
    if (pending == sdl_script.end() || pending->second.empty()) {
        return 0;
    }
    *event = pending->second.front();
    pending->second.erase(pending->second.begin());
    return 1;
}

int __wrap_SDL_Flip(SDL_Surface *surface)
{
    if (!scripted_input) {
        return __real_SDL_Flip(surface);
    }
    // The counter and the clock move before the hook runs, so the hook sees the time after the
    // frame's work, and what it pushes arrives in the next frame.
    flips++;
    if (virtual_clock) {
        clock_ms += flip_cost_ms;
    }
    if (on_flip) {
        on_flip(flips);
    }
    return 0;
}

int __wrap_Mix_PlayChannelTimed(int channel, Mix_Chunk *chunk, int loops, int ticks)
{
    // Logged before the choice between fake and real, so the log also fills when calls are
    // forwarded to SDL_mixer.
    mixer_log.push_back((channel == -1 ? std::string("play ")
                                       : "play@" + std::to_string(channel) + " ") +
                        effect_name(chunk));
    play_timing.emplace_back(loops, ticks);
    if (!fake_mixer) {
        return __real_Mix_PlayChannelTimed(channel, chunk, loops, ticks);
    }
    for (int c = 0; c < 8; c++) {
        // With reserved_channels 1 and channel 1 busy, a play on -1 takes channel 2. A named
        // channel is taken only if idle; when nothing fits, the result is -1. No sound ever ends
        // by itself here: a channel stays busy until it is halted, reset() runs or the test clears
        // its flag.
        if ((channel == -1 ? c >= reserved_channels : channel == c) && !channel_busy[c]) {
            channel_busy[c] = true;
            return c;
        }
    }
    return -1;
}

int __wrap_Mix_Playing(int channel)
{
    mixer_log.push_back("playing " + std::to_string(channel));
    if (!fake_mixer) {
        return __real_Mix_Playing(channel);
    }
    // Numbers outside 0 to 7 read as idle, which also keeps the index within the array.
    return channel >= 0 && channel < 8 && channel_busy[channel] ? 1 : 0;
}

int __wrap_Mix_HaltChannel(int channel)
{
    mixer_log.push_back("halt " + std::to_string(channel));
    if (!fake_mixer) {
        return __real_Mix_HaltChannel(channel);
    }
    if (channel >= 0 && channel < 8) {
        channel_busy[channel] = false;
    }
    return 0;
}

int __wrap_Mix_PlayMusic(Mix_Music *music, int loops)
{
    mixer_log.push_back("music");
    if (!fake_mixer) {
        return __real_Mix_PlayMusic(music, loops);
    }
    // Stays set until reset() or the test clears it, since the fake music has no end.
    music_playing = true;
    return 0;
}

int __wrap_Mix_PlayingMusic(void)
{
    mixer_log.push_back("playing_music");
    if (!fake_mixer) {
        return __real_Mix_PlayingMusic();
    }
    return music_playing ? 1 : 0;
}

void __wrap_SDL_JoystickUpdate(void)
{
    // Nothing needs refreshing for the fake pad, whose arrays are read directly at each query.
    if (!fake_pad) {
        __real_SDL_JoystickUpdate();
    }
}

Uint8 __wrap_SDL_JoystickGetButton(SDL_Joystick *joystick, int button)
{
    if (!fake_pad) {
        return __real_SDL_JoystickGetButton(joystick, button);
    }
    // A button beyond the array reads as released, as an axis beyond its array reads as centred.
    return button >= 0 && button < 32 ? pad_buttons[button] : 0;
}

Sint16 __wrap_SDL_JoystickGetAxis(SDL_Joystick *joystick, int axis)
{
    if (!fake_pad) {
        return __real_SDL_JoystickGetAxis(joystick, axis);
    }
    return axis >= 0 && axis < 8 ? pad_axes[axis] : 0;
}

int __wrap_rand(void)
{
    // Depends on no mode flag, so calls are counted outside scripted play as well. The values come
    // from the real generator, which is why srand() still fixes the sequence.
    rand_calls++;
    return __real_rand();
}

} // extern "C"
