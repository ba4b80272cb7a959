// platform_state.cpp -- the platform's globals and the fixed paths of the log and the media.
#include "platform/log.h"
#include "platform/media.h"
#include "platform/pad.h"
#include "platform/screen.h"
#include "platform/sound_handles.h"

const char MEDIA_DIR[] = "data";
const char BACKGROUND_PATH[] = "./data/images/redspot-e.bmp";
const char ICON_PATH[] = "./data/icons/orbitshard-32.bmp";
const char MUSIC_PATH[] = "./data/music/decision.s3m";
const char *const EFFECT_PATHS[EFFECT_COUNT] = {
    "./data/sounds/bullet.wav",    // SHOT
    "./data/sounds/ast1.wav",      // ROCK_1
    "./data/sounds/ast2.wav",      // ROCK_2
    "./data/sounds/ast3.wav",      // ROCK_3
    "./data/sounds/ast4.wav",      // ROCK_4
    "./data/sounds/thrust.wav",    // THRUST
    "./data/sounds/explode.wav",   // SHIP_EXPLODE
    "./data/sounds/gameover.wav",  // GAME_OVER
    "./data/sounds/extralife.wav", // EXTRA_LIFE
};
const char LOG_FILE_NAME[] = "stderr.txt";

FILE *log_stream;
int sound_enabled;
bool sound_muted;
SDL_Joystick *joystick;
SDL_Surface *screen;
SDL_Surface *background;
Mix_Chunk *effects[EFFECT_COUNT];
Mix_Music *music_track;
