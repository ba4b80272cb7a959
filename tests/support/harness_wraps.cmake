# harness_wraps.cmake -- the C functions the scripted-play harness (harness.cpp) stands in for,
# linked with --wrap into every binary that uses it: the clock (SDL's and the wall clock), the
# event queue, the flip, the mixer (where the game's sound requests are heard), the pad's state
# and rand() (counted).
set(HARNESS_WRAPPED SDL_GetTicks SDL_Delay SDL_PollEvent SDL_Flip clock_gettime
    Mix_PlayChannelTimed Mix_Playing Mix_HaltChannel Mix_PlayMusic Mix_PlayingMusic
    SDL_JoystickUpdate SDL_JoystickGetButton SDL_JoystickGetAxis rand)
