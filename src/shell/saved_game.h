// saved_game.h -- "orbitshard-state.dat": the world kept from one run of the program to the next.
#ifndef ORBITSHARD_SAVED_GAME_H
#define ORBITSHARD_SAVED_GAME_H

extern const char STATE_FILE_NAME[]; // the saved game, in the current directory

// Restores the saved game from `path` (silently nothing when it is missing).
void load_saved_game(const char *path);
// Writes the saved game to `path`, keeping any earlier file until the new one is complete.
void save_saved_game(const char *path);

#endif
