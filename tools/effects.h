// effects.h -- the nine sound effects of the game, synthesised at the mixer's rate.
#ifndef ORBITSHARD_MEDIA_EFFECTS_H
#define ORBITSHARD_MEDIA_EFFECTS_H

#include "synth.h"

namespace media {

constexpr int EFFECT_RATE = 16000; // the rate the game opens its audio device at

struct Effect {
    const char *file_name; // under sounds/
    Pcm16 (*make)();
};

extern const Effect
    EFFECTS[9]; // in EffectId order: shot, rocks 1-4, thrust, explosion, game over, extra life

} // namespace media

#endif
