// SDL_mixer.h -- stands in for the SDL header of that name where the rules are compiled: they see no SDL.
#error "the rules see no SDL: a rule file includes SDL_mixer.h"
