// main.cpp -- the life of the process: log, media, saved game, title and play, then the menu.
#include <unistd.h>

#include <cstdio>

#include "game/play_loop.h"
#include "game/world.h"
#include "shell/log.h"
#include "shell/media.h"
#include "shell/platform.h"
#include "shell/saved_game.h"
#include "title/title.h"

namespace {
const char MENU_DIR[] = "/usr/gp2x";
const char MENU_PROGRAM[] = "/usr/gp2x/gp2xmenu";
constexpr int STATE_PATH_SIZE = 256;
} // namespace

int main(int, char **)
{
    log_stream = fopen(LOG_FILE_NAME, "w+");
    if (log_stream == nullptr) {
        // A read-only directory must not cost the player the game; diagnostics go to stderr.
        log_stream = stderr;
    }
    init_media();
    score = 0;
    high_score = 0;
    resume_available = 0;
    SDL_ShowCursor(0);

    char state_path[STATE_PATH_SIZE];
    snprintf(state_path, sizeof state_path, "%s", STATE_FILE_NAME);
    load_saved_game(state_path);

    // Every return to the title is saved; a platform that cannot be quit saves and goes on.
    while ((run_title_screen() == 0 && run_game() == 0) || !quit_ends_program()) {
        save_saved_game(state_path);
    }

    save_saved_game(state_path);
    SDL_Quit();
    if (log_stream != stderr) {
        fclose(log_stream);
    }

    // Hand the console back to its menu; on a desktop neither call succeeds and we just end.
    const int chdir_result = chdir(MENU_DIR);
    (void)chdir_result;
    execl(MENU_PROGRAM, MENU_PROGRAM, static_cast<char *>(nullptr));
    return 0;
}
