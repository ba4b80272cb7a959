// session.cpp -- the saved game loaded, the title screen and play in turn, the saved game written.
#include "shell/session.h"

#include "game/play_loop.h"
#include "shell/platform.h"
#include "shell/saved_game.h"
#include "title/title.h"

namespace {

// 0 when the title screen and then the game both went on; nonzero at a quit from either.
int title_then_play(SessionWatcher &watcher)
{
    watcher.title_starts();
    if (run_title_screen() != 0) {
        return 1;
    }
    watcher.play_starts();
    const int result = run_game();
    watcher.play_ended(result);
    return result;
}

} // namespace

void run_session(const char *state_path, SessionWatcher *watcher)
{
    SessionWatcher unwatched;
    SessionWatcher &watch = watcher != nullptr ? *watcher : unwatched;
    load_saved_game(state_path);
    // A platform that cannot be quit (a page) saves and shows the title screen again.
    while (title_then_play(watch) == 0 || !quit_ends_program()) {
        save_saved_game(state_path);
    }
    save_saved_game(state_path);
}
