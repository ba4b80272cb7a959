# harness_wraps.cmake -- the one list of C functions the scripted-play harness (harness.cpp) stands
# in for, linked with --wrap into every binary that uses it. The game's input is not among them:
# the harness feeds the loops the game's own events (platform/input.h's input_source). What stays
# wrapped, and why:
#   SDL_GetTicks SDL_Delay clock_gettime   the clock: frames paced on a virtual clock, and a
#                                          start-up seeded from a scripted wall clock
#   SDL_PollEvent                          SDL's queue, for the tests of its translation into the
#                                          game's input (keys, joystick buttons, focus, quit)
#   SDL_Flip                               the end of a frame: the harness counts frames there and
#                                          shows each finished picture to a test
#   Mix_PlayChannelTimed Mix_Playing Mix_HaltChannel Mix_PlayMusic Mix_PlayingMusic
#                                          the mixer, where the game's sound requests are heard
#   SDL_JoystickUpdate SDL_JoystickGetButton SDL_JoystickGetAxis
#                                          a desktop pad's state, read as the handheld's buttons
#   rand                                   counted, so a test sees every draw
set(HARNESS_WRAPPED SDL_GetTicks SDL_Delay SDL_PollEvent SDL_Flip clock_gettime
    Mix_PlayChannelTimed Mix_Playing Mix_HaltChannel Mix_PlayMusic Mix_PlayingMusic
    SDL_JoystickUpdate SDL_JoystickGetButton SDL_JoystickGetAxis rand)
