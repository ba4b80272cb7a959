// session.cpp -- the saved game loaded, the title screen and play in turn, the saved game written.
#include "app/session.h"

#include "app/replay.h"
#include "app/saved_game.h"
#include "loop/play_loop.h"
#include "loop/title.h"
#include "platform/platform.h"

namespace {

// 0 when the title screen and then the game both went on; nonzero at a quit from either.
int title_then_play(SessionWatcher &watcher, const char *state_path)
{
    watcher.title_starts();
    if (run_title_screen() != 0) {
        return 1;
    }
    watcher.play_starts();
    start_recording();
    const int result = run_game();
    keep_recording(state_path);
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
    while (title_then_play(watch, state_path) == 0 || !quit_ends_program()) {
        save_saved_game(state_path);
    }
    save_saved_game(state_path);
}
