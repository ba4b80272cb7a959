// sound_handles.h -- the loaded effects and music: start-up fills them, the sound operations
// play them. The rules see only platform/sound.h.
#ifndef ORBITSHARD_SOUND_HANDLES_H
#define ORBITSHARD_SOUND_HANDLES_H

#include <SDL_mixer.h>

#include "platform/sound.h"

extern Mix_Chunk *effects[EFFECT_COUNT]; // the loaded effects, by EffectId
extern Mix_Music *music_track;       // the looping music module

#endif
