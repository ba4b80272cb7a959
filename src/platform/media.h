// media.h -- media start-up: video, joystick, the background, audio, the effects and the music,
// with their fixed paths and the handles they leave.
#ifndef ORBITSHARD_MEDIA_H
#define ORBITSHARD_MEDIA_H

#include "platform/sound.h"

extern const char MEDIA_DIR[];                      // the folder every media path lies in
extern const char BACKGROUND_PATH[];                // the background image (BMP)
extern const char ICON_PATH[];                      // the window icon (BMP, black is transparent)
extern const char MUSIC_PATH[];                     // the music module (S3M)
extern const char *const EFFECT_PATHS[EFFECT_COUNT]; // the effects, by EffectId


// Seeds rand(), opens video (full screen, or in a window when `in_window` asks for one),
// joystick, audio and loads the media; exits with status 1 on a fatal failure, after a message
// on log_stream.
void init_media(bool in_window);

#endif
