// sound.cpp -- PLACEHOLDER until the sound operations land: silent.
#include "shell/shell.h"

void play_effect(EffectId) {}
void play_thrust_sound() {}
void stop_thrust_sound() {}
void start_music() {}
