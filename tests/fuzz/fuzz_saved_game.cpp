// fuzz_saved_game.cpp -- libFuzzer target: any bytes as "orbitshard-state.dat", loaded, then
// played through the real title screen and play loop for a few hundred frames on a dummy screen.
// The bytes past the 1827 of a complete file script the input; a fixed script follows them.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/play_loop.h"
#include "game/world.h"
#include "shell/log.h"
#include "shell/saved_game.h"
#include "title/title.h"
#include "harness.h"
#include "world_invariants.h"

namespace {

constexpr size_t FILE_SIZE = 1827;
constexpr int FIRST_GAME_FRAMES = 240;
constexpr int SECOND_GAME_FRAMES = 40;
constexpr int TITLE_FALLBACK_FRAMES = 20; // Space again if the title has not been left
constexpr int FRAME_LIMIT = 2000;         // the harness quits any loop that runs this long
constexpr int32_t SPEED_MAX = 1 << 24;    // the load's speed limit
constexpr int32_t SCORE_MAX = INT32_MAX - 50;

std::string state_path;
std::string resave_path;

[[noreturn]] void broken(const std::string &what)
{
    fprintf(stderr, "fuzz_saved_game: %s\n", what.c_str());
    abort();
}

void require(bool holds, const char *what)
{
    if (!holds) {
        broken(what);
    }
}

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

bool speed_ok(int32_t v)
{
    return v >= -SPEED_MAX && v <= SPEED_MAX;
}

bool on_field(int32_t x, int32_t y)
{
    return x >= 0 && x < 320 && y >= 0 && y < 240;
}

// What load_saved_game promises of whatever it read: every value inside the ranges it documents.
void check_loaded_ranges()
{
    require(resume_available == 0 || resume_available == 1, "loaded resume_available outside 0..1");
    require(ship_active == 0 || ship_active == 1, "loaded ship_active outside 0..1");
    require(lives >= 0 && lives <= 255, "loaded lives outside 0..255");
    require(level >= 0 && level <= 255, "loaded level outside 0..255");
    require(respawn_timer >= 0 && respawn_timer <= 100, "loaded respawn_timer outside 0..100");
    require(score >= 0 && score <= SCORE_MAX && high_score >= 0 && high_score <= SCORE_MAX,
            "loaded score outside its range");
    require(ship_x >= 0 && ship_x < SHIP_SPAN_X && ship_y >= 0 && ship_y < SHIP_SPAN_Y,
            "loaded ship off its field");
    require(speed_ok(ship_vx) && speed_ok(ship_vy), "loaded ship speed beyond the limit");
    require(ship_heading >= 0 && ship_heading < FULL_TURN, "loaded ship_heading outside 0..359");
    for (const Shot &shot : shots) {
        if (shot.life >= 0) {
            require(shot.life <= 30 && on_field(shot.x, shot.y) && speed_ok(shot.vx) &&
                        speed_ok(shot.vy),
                    "a loaded shot outside its ranges");
        }
    }
    for (const Rock &rock : rocks) {
        if (rock.active == 0) {
            continue;
        }
        require(rock.active == 1 && rock.size >= 1 && rock.size <= 4 && on_field(rock.x, rock.y) &&
                    speed_ok(rock.vx) && speed_ok(rock.vy) && rock.heading >= 0 &&
                    rock.heading < FULL_TURN && rock.spin >= -3 && rock.spin <= 2,
                "a loaded rock outside its ranges");
        for (int k = 0; k < OUTLINE_POINTS; k++) {
            require(rock.outline[k].inset >= 0 && rock.outline[k].inset <= 2 &&
                        rock.outline[k].angle >= 60 * k && rock.outline[k].angle <= 60 * k + 39,
                    "a loaded outline point outside its ranges");
        }
    }
    for (const Spark &spark : sparks) {
        if (spark.life > 0) {
            require(spark.life <= 16 && on_field(spark.x, spark.y) && speed_ok(spark.vx) &&
                        speed_ok(spark.vy),
                    "a loaded spark outside its ranges");
        }
    }
}

// A loaded world, saved and loaded again, comes back exactly: making it sane changed it once.
void check_round_trip()
{
    const WorldState loaded = take_world();
    save_saved_game(resave_path.c_str());
    clear_world();
    load_saved_game(resave_path.c_str());
    WorldState again = take_world();
    memcpy(again.banner_text, loaded.banner_text, sizeof again.banner_text);
    again.banner_timer = loaded.banner_timer;
    require(world_invariants::same_world(again, loaded),
            "a loaded world did not survive a save and a load");
}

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
        harness::push(harness::key_down(SDLK_SPACE));
        break;
    case 1:
        harness::push(harness::joy_down(15));
        break;
    case 2:
        harness::push(harness::joy_down(12));
        break;
    default:
        harness::push(harness::key_down(SDLK_ESCAPE));
        break;
    }
}

// One title visit: waits `wait` frames, then the script's choice; 1 when it quit.
int visit_title(world_invariants::Watch &watch, Script &script, int wait, bool may_quit)
{
    harness::reset();
    harness::frame_limit = FRAME_LIMIT;
    watch.enter_title();
    harness::on_flip = [&](int frame) {
        const std::string problem = watch.after_title_frame();
        if (!problem.empty()) {
            broken("title frame " + std::to_string(frame) + ": " + problem);
        }
        check_sounds();
        if (frame + 1 == wait) {
            press_title_choice(script, may_quit);
        } else if (frame + 1 > wait && (frame + 1 - wait) % TITLE_FALLBACK_FRAMES == 0) {
            harness::push(harness::key_down(SDLK_SPACE));
        }
    };
    if (wait <= 1) {
        press_title_choice(script, may_quit);
    }
    return run_title_screen();
}

// One frame's input from one script byte (and a button number after it).
void push_play_input(Script &script)
{
    const uint8_t b = script.next();
    switch (b & 3) {
    case 1:
        harness::push(harness::key_down(SDLK_LEFT));
        break;
    case 2:
        harness::push(harness::key_down(SDLK_RIGHT));
        break;
    case 3:
        harness::push(harness::key_up(SDLK_LEFT));
        harness::push(harness::key_up(SDLK_RIGHT));
        break;
    default:
        break;
    }
    if ((b & 4) != 0) {
        harness::push((b & 8) != 0 ? harness::key_down(SDLK_UP) : harness::key_up(SDLK_UP));
    }
    if ((b & 16) != 0) {
        harness::push(harness::key_down(SDLK_SPACE));
    }
    if ((b & 32) != 0) {
        harness::push((b & 8) != 0 ? harness::key_down(SDLK_LSHIFT) : harness::key_up(SDLK_LSHIFT));
    }
    if ((b & 64) != 0) {
        const int button = script.next() % 20;
        if (button != 9) {
            harness::push((b & 128) != 0 ? harness::joy_down(button) : harness::joy_up(button));
        }
    }
}

// One play loop of at most `frames` frames, ended by `last_event`; 1 when it quit.
int visit_game(world_invariants::Watch &watch, Script &script, int frames, const SDL_Event &last_event)
{
    harness::reset();
    harness::frame_limit = FRAME_LIMIT;
    watch.enter_game();
    harness::on_flip = [&](int frame) {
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
    const int result = run_game();
    const std::string problem = watch.after_game();
    if (!problem.empty()) {
        broken("after the game: " + problem);
    }
    return result;
}

void remove_state_files()
{
    unlink(state_path.c_str());
    unlink(resave_path.c_str());
    rmdir(state_path.substr(0, state_path.rfind('/')).c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A fuzzer must never open a window or an audio device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char *tmp = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir_template = std::string(tmp) + "/orbitshard-fuzz-XXXXXX";
    if (mkdtemp(dir_template.data()) == nullptr) {
        broken("cannot make a directory for the saved game");
    }
    state_path = dir_template + "/orbitshard-state.dat";
    resave_path = dir_template + "/resaved.dat";
    atexit(remove_state_files);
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

    load_saved_game(state_path.c_str());
    check_loaded_ranges();
    check_round_trip();

    Script script(size > FILE_SIZE ? data + FILE_SIZE : nullptr, size > FILE_SIZE ? size - FILE_SIZE : 0);
    world_invariants::Watch watch;
    if (visit_title(watch, script, 1 + script.next() % 80, false) == 0 &&
        visit_game(watch, script, FIRST_GAME_FRAMES, harness::key_down(SDLK_ESCAPE)) == 0 &&
        visit_title(watch, script, 10, true) == 0) {
        visit_game(watch, script, SECOND_GAME_FRAMES, harness::quit_event());
    }

    // What the game saves after any of this loads back sane, and then holds still.
    save_saved_game(state_path.c_str());
    clear_world();
    load_saved_game(state_path.c_str());
    check_loaded_ranges();
    check_round_trip();
    return 0;
}
