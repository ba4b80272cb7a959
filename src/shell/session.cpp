// session.cpp -- the title screen and play in turn, saving at every return to the title screen.
#include "shell/session.h"

#include "game/play_loop.h"
#include "shell/platform.h"
#include "shell/saved_game.h"
#include "title/title.h"

void play_until_quit(const char *state_path)
{
    // A platform that cannot be quit (a page) saves and shows the title screen again.
    while ((run_title_screen() == 0 && run_game() == 0) || !quit_ends_program()) {
        save_saved_game(state_path);
    }
}
