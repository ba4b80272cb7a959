// loaded_world.cpp -- the checks of a loaded world shared by both saved-game fuzzers.
#include "loaded_world.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/world.h"
#include "harness.h"
#include "shell/saved_game.h"
#include "shell/screen_size.h"
#include "world_invariants.h"

namespace loaded_world {

namespace {

std::string scratch_dir;
std::vector<std::string> scratch_files;

void remove_scratch()
{
    for (const std::string &path : scratch_files) {
        unlink(path.c_str());
        unlink((path + ".tmp").c_str());
        unlink((path + ".lock").c_str());
    }
    rmdir(scratch_dir.c_str());
}

bool speed_ok(int32_t v)
{
    return v >= -SPEED_MAX && v <= SPEED_MAX;
}

bool on_field(int32_t x, int32_t y)
{
    return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT;
}

} // namespace

void broken(const std::string &what)
{
    fprintf(stderr, "fuzz: %s\n", what.c_str());
    abort();
}

void require(bool holds, const char *what)
{
    if (!holds) {
        broken(what);
    }
}

std::string scratch_file(const char *name)
{
    if (scratch_dir.empty()) {
        // Memory-backed where there is such a place: every input is written and read as a file.
        const char *tmp = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string dir_template = std::string(tmp) + "/orbitshard-fuzz-XXXXXX";
        if (mkdtemp(dir_template.data()) == nullptr) {
            broken("cannot make a directory for the saved game");
        }
        scratch_dir = dir_template;
        atexit(remove_scratch);
    }
    scratch_files.push_back(scratch_dir + "/" + name);
    return scratch_files.back();
}

void check_ranges()
{
    require(resume_available == 0 || resume_available == 1, "loaded resume_available outside 0..1");
    require(ship_active == 0 || ship_active == 1, "loaded ship_active outside 0..1");
    require(lives >= 0 && lives <= 255, "loaded lives outside 0..255");
    require(level >= 0 && level <= 255, "loaded level outside 0..255");
    require(respawn_timer >= 0 && respawn_timer <= GAME_OVER_FRAMES, "loaded respawn_timer outside 0..100");
    require(score >= 0 && score <= SCORE_MAX && high_score >= 0 && high_score <= SCORE_MAX,
            "loaded score outside its range");
    require(ship_x >= 0 && ship_x < SHIP_SPAN_X && ship_y >= 0 && ship_y < SHIP_SPAN_Y,
            "loaded ship off its field");
    require(speed_ok(ship_vx) && speed_ok(ship_vy), "loaded ship speed beyond the limit");
    require(ship_heading >= 0 && ship_heading < FULL_TURN, "loaded ship_heading outside 0..359");
    for (const Shot &shot : shots) {
        if (shot.life >= 0) {
            require(shot.life <= SHOT_LIFE && on_field(shot.x, shot.y) && speed_ok(shot.vx) &&
                        speed_ok(shot.vy),
                    "a loaded shot outside its ranges");
        }
    }
    for (const Rock &rock : rocks) {
        if (rock.active == 0) {
            continue;
        }
        require(rock.active == 1 && rock.size >= 1 && rock.size <= ROCK_SIZE_MAX && on_field(rock.x, rock.y) &&
                    speed_ok(rock.vx) && speed_ok(rock.vy) && rock.heading >= 0 &&
                    rock.heading < FULL_TURN && rock.spin >= ROCK_SPIN_MIN && rock.spin <= SPIN_MAX,
                "a loaded rock outside its ranges");
        for (int k = 0; k < OUTLINE_POINTS; k++) {
            const int32_t first = VERTEX_SPACING * k;
            require(rock.outline[k].inset >= 0 && rock.outline[k].inset <= INSET_MAX &&
                        rock.outline[k].angle >= first &&
                        rock.outline[k].angle <= first + VERTEX_OFFSET_MAX,
                    "a loaded outline point outside its ranges");
        }
    }
    for (const Spark &spark : sparks) {
        if (spark.life > 0) {
            require(spark.life <= SPARK_LIFE && on_field(spark.x, spark.y) && speed_ok(spark.vx) &&
                        speed_ok(spark.vy),
                    "a loaded spark outside its ranges");
        }
    }
}

void check_round_trip(const std::string &path)
{
    require(world_invariants::survives_save_and_load(path),
            "a loaded world did not survive a save and a load");
}

} // namespace loaded_world
