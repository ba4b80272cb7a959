// sound.h -- the sound requests of the game: effects by EffectId, the engine sound, the music.
// Every operation is silent while sound_enabled is 0.
#ifndef ORBITSHARD_SOUND_H
#define ORBITSHARD_SOUND_H

// Index into the effects; a rock of size n sounds as the effect with value n. The fixed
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

extern int sound_enabled;            // 1 when the audio device is open and every sound loaded

void play_effect(EffectId id);
void play_thrust_sound();
void stop_thrust_sound();
void start_music();

// While play is paused: the engine's sound held where it is, then going on.
void hold_thrust_sound();
void resume_thrust_sound();

// Every sound, the music too, silenced or heard again; the game starts with sound.
extern bool sound_muted;
void switch_mute();

#endif
