// saved_game.cpp -- PLACEHOLDER until the saved-game file lands: nothing is kept.
#include "shell/shell.h"

void load_saved_game(const char *) {}
void save_saved_game(const char *) {}
