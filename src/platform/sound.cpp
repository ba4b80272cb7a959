// sound.cpp -- the effects, the engine sound on its own channel, and the looping music.
// Every operation is silent while sound_enabled is 0 and never examines a mixer result.
#include "platform/sound.h"

#include "platform/sound_handles.h"

namespace {

// init_media reserves this channel, so effects played on ANY_CHANNEL never land on it and the
// engine logic below never mistakes (or cuts) a shot or a rock for the engine.
constexpr int THRUST_CHANNEL = 0;
constexpr int ANY_CHANNEL = -1;  // the lowest idle unreserved channel
constexpr int PLAY_ONCE = 0;     // loops: the engine is restarted by hand, never looped
constexpr int NO_TIME_LIMIT = -1;
constexpr int LOOP_FOREVER = -1;

} // namespace

void play_effect(EffectId id)
{
    if (sound_enabled == 0) {
        return;
    }
    const int index = static_cast<int>(id);
    if (index < 0 || index >= EFFECT_COUNT) {
        return;
    }
    Mix_PlayChannelTimed(ANY_CHANNEL, effects[index], PLAY_ONCE, NO_TIME_LIMIT);
}

void play_thrust_sound()
{
    if (sound_enabled == 0) {
        return;
    }
    if (Mix_Playing(THRUST_CHANNEL) == 0) {
        Mix_PlayChannelTimed(THRUST_CHANNEL, effects[THRUST], PLAY_ONCE, NO_TIME_LIMIT);
    }
}

void stop_thrust_sound()
{
    if (sound_enabled == 0) {
        return;
    }
    if (Mix_Playing(THRUST_CHANNEL) != 0) {
        Mix_HaltChannel(THRUST_CHANNEL);
    }
}

void start_music()
{
    if (sound_enabled == 0) {
        return;
    }
    if (Mix_PlayingMusic() == 0) {
        Mix_PlayMusic(music_track, LOOP_FOREVER);
    }
}

void hold_thrust_sound()
{
    if (sound_enabled != 0) {
        Mix_Pause(THRUST_CHANNEL);
    }
}

void resume_thrust_sound()
{
    if (sound_enabled != 0) {
        Mix_Resume(THRUST_CHANNEL);
    }
}

// The mixer keeps a channel's volume for every later sound on it, and the music's for every
// later track, so one call each silences all that follows too.
void switch_mute()
{
    sound_muted = !sound_muted;
    if (sound_enabled != 0) {
        const int volume = sound_muted ? 0 : MIX_MAX_VOLUME;
        Mix_Volume(ANY_CHANNEL, volume);
        Mix_VolumeMusic(volume);
    }
}
