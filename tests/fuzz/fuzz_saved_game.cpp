// fuzz_saved_game.cpp -- libFuzzer target: any bytes as "orbitshard-state.dat", loaded, then
// played through the real title screen and play loop for a few hundred frames on a dummy screen.
// The bytes past the 1827 of a complete file script the input; a fixed script follows them.
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/saved_game.h"
#include "app/session.h"
#include "harness.h"
#include "loaded_world.h"
#include "platform/buttons.h"
#include "platform/log.h"
#include "world/world.h"
#include "world_invariants.h"

namespace {

constexpr size_t FILE_SIZE = 1827;
constexpr int FIRST_GAME_FRAMES = 240;
constexpr int SECOND_GAME_FRAMES = 40;
constexpr int TITLE_FALLBACK_FRAMES = 20; // Space again if the title has not been left
constexpr int FRAME_LIMIT = 2000;         // the harness quits any loop that runs this long

std::string state_path;
std::string resave_path;

using loaded_world::broken;
using loaded_world::require;

// Input bytes for the script, then a fixed sequence once they are used up.
class Script {
public:
    Script(const uint8_t *data, size_t size) : data(data), size(size) {}
    uint8_t next()
    {
        if (position < size) {
            return data[position++];
        }
        fixed = fixed * 1103515245u + 12345u;
        return static_cast<uint8_t>(fixed >> 16);
    }

private:
    const uint8_t *data;
    size_t size;
    size_t position = 0;
    uint32_t fixed = 20011201;
};

void check_sounds()
{
    for (const std::string &entry : harness::mixer_log) {
        require(entry.compare(0, 4, "play") != 0 || entry.compare(entry.size() - 2, 2, " ?") != 0,
                "a sound request with an effect outside the table");
    }
    harness::mixer_log.clear();
    harness::play_timing.clear();
}

// Continue, continue by button 15 (ignored without a game in progress), new game, or quit.
void press_title_choice(Script &script, bool may_quit)
{
    switch (script.next() % (may_quit ? 4 : 3)) {
    case 0:
        harness::push(harness::key_down(KEY_SPACE));
        break;
    case 1:
        harness::push(harness::joy_down(BUTTON_X));
        break;
    case 2:
        harness::push(harness::joy_down(BUTTON_A));
        break;
    default:
        harness::push(harness::key_down(KEY_ESCAPE));
        break;
    }
}

// Sets up one title visit: waits `wait` frames, then the script's choice.
void visit_title(world_invariants::Watch &watch, Script &script, int wait, bool may_quit)
{
    harness::reset();
    harness::frame_limit = FRAME_LIMIT;
    watch.enter_title();
    harness::on_flip = [&watch, &script, wait, may_quit](int frame) {
        const std::string problem = watch.after_title_frame();
        if (!problem.empty()) {
            broken("title frame " + std::to_string(frame) + ": " + problem);
        }
        check_sounds();
        if (frame + 1 == wait) {
            press_title_choice(script, may_quit);
        } else if (frame + 1 > wait && (frame + 1 - wait) % TITLE_FALLBACK_FRAMES == 0) {
            harness::push(harness::key_down(KEY_SPACE));
        }
    };
    if (wait <= 1) {
        press_title_choice(script, may_quit);
    }
}

// One frame's input from one script byte (and a button number after it).
void push_play_input(Script &script)
{
    const uint8_t b = script.next();
    switch (b & 3) {
    case 1:
        harness::push(harness::key_down(KEY_LEFT));
        break;
    case 2:
        harness::push(harness::key_down(KEY_RIGHT));
        break;
    case 3:
        harness::push(harness::key_up(KEY_LEFT));
        harness::push(harness::key_up(KEY_RIGHT));
        break;
    default:
        break;
    }
    if ((b & 4) != 0) {
        harness::push((b & 8) != 0 ? harness::key_down(KEY_UP) : harness::key_up(KEY_UP));
    }
    if ((b & 16) != 0) {
        harness::push(harness::key_down(KEY_SPACE));
    }
    if ((b & 32) != 0) {
        harness::push((b & 8) != 0 ? harness::key_down(KEY_LSHIFT) : harness::key_up(KEY_LSHIFT));
    }
    if ((b & 64) != 0) {
        const int button = script.next() % 20;
        if (button != 9) {
            harness::push((b & 128) != 0 ? harness::joy_down(button) : harness::joy_up(button));
        }
    }
}

// Sets up one play loop of at most `frames` frames, ended by `last_event`.
void visit_game(world_invariants::Watch &watch, Script &script, int frames, const InputEvent &last_event)
{
    harness::reset();
    harness::frame_limit = FRAME_LIMIT;
    watch.enter_game();
    harness::on_flip = [&watch, &script, frames, last_event](int frame) {
        const std::string problem = watch.after_play_frame();
        if (!problem.empty()) {
            broken("play frame " + std::to_string(frame) + ": " + problem);
        }
        check_sounds();
        push_play_input(script);
        if (frame + 1 == frames) {
            harness::push(last_event);
        }
    };
    push_play_input(script);
}

// The session the script plays: two title visits, the second of which may quit, and two games,
// the second ended by a quit; a title screen reached after that quits at once.
class ScriptedSession : public SessionWatcher {
public:
    explicit ScriptedSession(Script &script) : script_(script) {}

    void title_starts() override
    {
        if (titles_ == 0) {
            // The world as the session loaded it.
            loaded_world::check_ranges();
            loaded_world::check_round_trip(resave_path);
            visit_title(watch_, script_, 1 + script_.next() % 80, false);
        } else if (titles_ == 1) {
            visit_title(watch_, script_, 10, true);
        } else {
            harness::reset();
            harness::push(harness::quit_event());
        }
        titles_++;
    }

    void play_starts() override
    {
        if (games_ == 0) {
            visit_game(watch_, script_, FIRST_GAME_FRAMES, harness::key_down(KEY_ESCAPE));
        } else {
            visit_game(watch_, script_, SECOND_GAME_FRAMES, harness::quit_event());
        }
        games_++;
    }

    void play_ended(int) override
    {
        const std::string problem = watch_.after_game();
        if (!problem.empty()) {
            broken("after the game: " + problem);
        }
    }

private:
    Script &script_;
    world_invariants::Watch watch_;
    int titles_ = 0;
    int games_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A fuzzer must never open a window or an audio device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    state_path = loaded_world::scratch_file("orbitshard-state.dat");
    resave_path = loaded_world::scratch_file("resaved.dat");
    log_stream = fopen("/dev/null", "w");
    harness::reset();
    harness::open_screen();
    harness::use_fake_effects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *file = fopen(state_path.c_str(), "wb");
    if (file == nullptr || fwrite(data, 1, size, file) != size || fclose(file) != 0) {
        broken("cannot write the saved game");
    }
    harness::reset();
    clear_world();
    srand(1);

    Script script(size > FILE_SIZE ? data + FILE_SIZE : nullptr, size > FILE_SIZE ? size - FILE_SIZE : 0);
    ScriptedSession session(script);
    run_session(state_path.c_str(), &session);

    // What the game saves after any of this loads back sane, and then holds still.
    clear_world();
    load_saved_game(state_path.c_str());
    loaded_world::check_ranges();
    loaded_world::check_round_trip(resave_path);
    return 0;
}
