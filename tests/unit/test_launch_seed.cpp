// test_launch_seed.cpp -- launches of the real program on the real SDL library, one after the
// other, each start a game of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/saved_game.h"
#include "program_runner.h"
#include "world/world.h"

using namespace program_runner;

namespace {

// What a level's rocks were given at their spawn: everything a frame of play leaves as it was.
std::vector<int32_t> spawned_rocks()
{
    std::vector<int32_t> drawn;
    for (const Rock &rock : rocks) {
        if (rock.active == 0) {
            continue;
        }
        drawn.insert(drawn.end(), {rock.size, rock.vx, rock.vy, rock.spin});
        for (const OutlinePoint &point : rock.outline) {
            drawn.insert(drawn.end(), {point.inset, point.angle});
        }
    }
    return drawn;
}

} // namespace

// The seed once came from a clock that reads 0 before SDL starts, so every launch played the
// same rocks; a game is started in each launch and left by a quit, which saves its level.
TEST(LaunchSeed, LaunchesAMomentApartStartDifferentFirstLevels)
{
    std::vector<std::vector<int32_t>> levels;
    for (int launch = 0; launch < 2; launch++) {
        ScratchDir dir;
        dir.copy_game_data();
        Launch run;
        run.env = {{"SDL_AUDIODRIVER", "no-such-driver"}};
        run.quit_when_ready = true;
        run.start_game = true;
        const Outcome outcome = run_program(dir, run);
        ASSERT_TRUE(outcome.exited) << outcome.error_output;
        ASSERT_EQ(outcome.status, 0) << outcome.log;
        clear_world();
        load_saved_game(dir.file(STATE_FILE_NAME).c_str());
        ASSERT_EQ(resume_available, 1) << "launch " << launch << " did not reach a game";
        ASSERT_EQ(level, 1);
        levels.push_back(spawned_rocks());
        ASSERT_FALSE(levels.back().empty());
    }
    EXPECT_NE(levels[0], levels[1]) << "two launches started the same first level";
}
