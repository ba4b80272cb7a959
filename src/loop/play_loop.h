// play_loop.h -- the paced play loop.
#ifndef ORBITSHARD_PLAY_LOOP_H
#define ORBITSHARD_PLAY_LOOP_H

// Plays until the player leaves or the game is over: 1 when the user asked to quit, 0 to go back
// to the title screen.
int run_game();

#endif
