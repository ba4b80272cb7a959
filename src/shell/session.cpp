// session.cpp -- the title screen and play in turn, saving at every return to the title screen.
#include "shell/session.h"

#include "game/play_loop.h"
#include "shell/saved_game.h"
#include "title/title.h"

void play_until_quit(const char *state_path)
{
    while (run_title_screen() == 0 && run_game() == 0) {
        save_saved_game(state_path);
    }
}
