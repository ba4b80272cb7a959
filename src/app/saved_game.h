// saved_game.h -- "orbitshard-state.dat": the world kept from one run of the program to the next.
#ifndef ORBITSHARD_SAVED_GAME_H
#define ORBITSHARD_SAVED_GAME_H

#include <cstdint>

#include "world/world.h"

extern const char STATE_FILE_NAME[]; // the saved game, in the current directory

// Limits a loaded world is kept within beyond the world's own ranges (world/world.h).
// Any score up to here can take one more award.
constexpr int32_t SCORE_MAX = INT32_MAX - ROCK_POINTS_MAX;
// Far beyond any speed reached in play, yet position + velocity, 7 x velocity and the
// velocity sums of a breaking rock all stay far inside 32 bits.
constexpr int32_t SPEED_MAX = 1 << 24;

// Brings every value of the world a game could not have left into range (the ranges are listed
// where it is defined); a value a game leaves between frames is kept.
void make_state_sane();

// Restores the saved game from `path` (silently nothing when it is missing or no regular file).
void load_saved_game(const char *path);
// Writes the saved game to `path`, keeping any earlier file until the new one is complete, and
// never replacing one that is there but cannot be read. It holds the lock `path`.lock meanwhile
// where it can (waiting about a second at most), and the platform's (see fetch_saved_game), and,
// just before the new file takes the old one's place, takes a higher high score saved there by
// another copy of the game into `high_score`. A failure, or a save without the lock, is said on
// stderr and in the log, once while it lasts.
void save_saved_game(const char *path);

#endif
