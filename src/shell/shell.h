// shell.h -- the program shell: the diagnostic log, media start-up, the saved-game file,
// and the sound effects and music.
#ifndef ORBITSHARD_SHELL_H
#define ORBITSHARD_SHELL_H

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdint>
#include <cstdio>

// Index into `effects`; a rock of size n sounds as the effect with value n. The fixed
// underlying type makes any int a valid EffectId, so a stray id reaches play_effect's guard.
enum EffectId : int {
    SHOT = 0,
    ROCK_1 = 1,
    ROCK_2 = 2,
    ROCK_3 = 3,
    ROCK_4 = 4,
    THRUST = 5,
    SHIP_EXPLODE = 6,
    GAME_OVER = 7,
    EXTRA_LIFE = 8,
};
constexpr int EFFECT_COUNT = 9;

extern const char BACKGROUND_PATH[];                // the background image (BMP)
extern const char ICON_PATH[];                      // the window icon (BMP, black is transparent)
extern const char MUSIC_PATH[];                     // the music module (S3M)
extern const char *const EFFECT_PATHS[EFFECT_COUNT]; // the effects, by EffectId
extern const char STATE_FILE_NAME[];                // the saved game, in the current directory
extern const char LOG_FILE_NAME[];                  // the diagnostic log

extern FILE *log_stream;             // every diagnostic of the program ("stderr.txt")
extern int sound_enabled;            // 1 when the audio device is open and every sound loaded
extern int fullscreen_requested;     // 0 once the full-screen mode has been refused
extern SDL_Joystick *joystick;       // joystick 0, or null; never closed
extern SDL_Surface *screen;          // the display surface every line is drawn into
extern SDL_Surface *background;      // the background image in the display format
extern Mix_Chunk *effects[EFFECT_COUNT]; // the loaded effects, by EffectId
extern Mix_Music *music_track;       // the looping music module

// Seeds rand(), opens video, joystick, audio and loads the media; exits with status 1 on a
// fatal failure, after a message on log_stream.
void init_media();

// Restores the saved game from `path` (silently nothing when it is missing).
void load_saved_game(const char *path);
// Writes the saved game to `path`, keeping any earlier file until the new one is complete.
void save_saved_game(const char *path);

void play_effect(EffectId id);
void play_thrust_sound();
void stop_thrust_sound();
void start_music();

#endif
