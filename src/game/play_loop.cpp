// play_loop.cpp -- PLACEHOLDER until the play loop lands: goes straight back to the title.
#include "game/game.h"

int run_game()
{
    return 0;
}
