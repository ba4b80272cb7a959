// harness.h -- scripted play for tests: a virtual clock, the game's input scripted by frame, a hook
// at every flip, a log of mixer calls (where the game's sound requests are heard) and a count of
// rand() calls. The game's input is fed to the loops directly (platform/input.h's input_source);
// the C functions of SDL, SDL_mixer and the C library that the harness stands in for are linked
// with --wrap, and harness_wraps.cmake lists them with the reason for each. In each test, until
// reset() is called, every wrapper passes straight through and the input is the devices'.
#ifndef ORBITSHARD_TEST_HARNESS_H
#define ORBITSHARD_TEST_HARNESS_H

#include <SDL.h>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input.h"

namespace harness {

// Scripted mode with everything cleared: clock at 0, no events, no hook, no mixer or sound log,
// the fake mixer with every channel idle and no music. Call before running a loop.
void reset();

// Passing straight through again, with SDL shut down, the game's sound off and its screen gone,
// as at a process's start: the test binary's main calls it before every test.
void start_afresh();

// Starts SDL video with the dummy driver and sets `screen` to a 320x240 surface of `bpp` bits
// and `background` to a black surface in the display format.
void open_screen(int bpp = 16);

// --- Clock. SDL_GetTicks returns `clock_ms`; SDL_Delay(n) adds n and records n in `delays`.
extern bool virtual_clock;             // false: the real SDL clock
extern uint32_t clock_ms;
extern uint32_t flip_cost_ms;          // added to the clock by every SDL_Flip (a frame's work)
extern std::vector<uint32_t> delays;
// The wall clock (clock_gettime of CLOCK_REALTIME) reads this many milliseconds while the clock
// is virtual, so a start-up that seeds from it is scripted too; reset() sets 0.
extern uint64_t wall_clock_ms;

// --- Input. Frame n is the pass whose polls come after n - 1 flips. In each frame the loops get
// the quit of frame_limit, then the game's events scripted for it, then the devices' events
// (poll_devices: SDL's queue, here the events scripted with at_frame_sdl, the pad and focus).
extern bool scripted_input;            // false: the real SDL event queue
extern int flips;                      // SDL_Flip calls since reset()
extern int frame_limit;                // from this frame on, each frame's first poll gives a quit
void at_frame(int frame, const InputEvent &event); // deliver in that frame's polls
void push(const InputEvent &event);    // deliver in the next poll
InputEvent key_down(Key key, bool alt = false); // with an Alt key held
InputEvent key_up(Key key);
InputEvent joy_down(int button);
InputEvent joy_up(int button);
InputEvent quit_event();
InputEvent focus_lost();
// SDL's own events, for the tests of their translation into the game's: delivered from SDL's
// queue in that frame.
void at_frame_sdl(int frame, const SDL_Event &event);
SDL_Event sdl_key_down(SDLKey key, SDLMod mod = KMOD_NONE);

// Called inside every SDL_Flip with the frame number that was just completed (1-based).
extern std::function<void(int frame)> on_flip;

// --- Mixer. Every mixer call is logged in `mixer_log` as one of:
//   "play <effect>" (Mix_PlayChannelTimed with channel -1; effect by EffectId name, or "?"),
//   "play@<channel> <effect>", "playing <channel>", "halt <channel>", "music", "playing_music".
extern bool fake_mixer;                // true: calls are only logged and simulated, not forwarded
extern std::vector<std::string> mixer_log;
extern bool channel_busy[8];           // the fake mixer's channels; a play takes the lowest idle
extern int reserved_channels;          // a play on channel -1 skips channels below this (1 as in
                                       // init_media); reset() sets 0
extern std::vector<std::pair<int, int>> play_timing; // loops and ticks of every play, in order
extern bool music_playing;             // the fake mixer's music state
// Points `effects` at nine distinct dummy chunks and sets sound_enabled to 1, so that the game's
// sound requests reach the mixer (and its log).
void use_fake_effects();
// The mixer_log entries that start with `prefix`, in order.
std::vector<std::string> mixer_matching(const std::string &prefix);

// --- Pad. use_fake_pad() makes the game read a pad whose buttons and axes (as the compatibility
// library numbers them: A 0, B 1, X 2, Y 3, back 4, start 6, left stick 7, shoulders 9 and 10,
// d-pad 11 to 14 up, down, left, right; left stick axes 0 and 1, triggers 4 and 5) are these
// arrays, as joystick 0. reset() forgets the pad, its state and the window's focus.
extern Uint8 pad_buttons[32];
extern Sint16 pad_axes[8];
void use_fake_pad();

// --- rand(). Every call the program makes is counted here (reset() sets 0) and passed on.
extern long rand_calls;

// --- World (clear_world, take_world and restore_world are the game's own).
// Puts an active rock of `size` in `slot` that neither moves nor spins.
void place_rock(int slot, int32_t x, int32_t y, int32_t size);
// The rock slots in use.
int active_rocks();
// The shots in flight (life above 0).
int shots_in_flight();

// The first `count` values rand() gives after srand(seed); rand() is then seeded with it again,
// so the code under test draws exactly these values in turn.
std::vector<int> rand_tape(unsigned seed, int count);

} // namespace harness

#endif
