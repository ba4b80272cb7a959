# harness_wraps.cmake -- the calls the scripted-play harness (harness.cpp) stands in for, linked
# with --wrap into every binary that uses it: the clock, the event queue, the flip, the mixer,
# rand() (counted), and the game's sound requests (by their C++ symbol names), which it logs
# before passing them on.
set(HARNESS_WRAPPED SDL_GetTicks SDL_Delay SDL_PollEvent SDL_Flip
    Mix_PlayChannelTimed Mix_Playing Mix_HaltChannel Mix_PlayMusic Mix_PlayingMusic rand
    _Z11play_effect8EffectId _Z17play_thrust_soundv _Z17stop_thrust_soundv _Z11start_musicv)
