// test_saved_game_restart.cpp -- the saved game across a restart: a quit on the very first
// title screen writes back exactly what was loaded, and a continued game goes on as it was left.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/saved_game.h"
#include "harness.h"
#include "loop/play_loop.h"
#include "loop/title.h"
#include "program_runner.h"
#include "world/world.h"
#include "world_states.h"

using namespace program_runner;

namespace {

// A crowded game in progress, as a player would leave it with Escape: the world whose busy
// frame the benchmarks measure, resumable, under a higher high score.
void make_game_in_progress()
{
    build_world(Situation::BUSY);
    resume_available = 1;
    high_score = 987650;
}

} // namespace

TEST(SavedGameRestart, QuitOnTheFirstTitleScreenWritesBackWhatWasLoaded)
{
    ScratchDir dir;
    dir.copy_game_data();
    make_game_in_progress();
    save_saved_game(dir.file("orbitshard-state.dat").c_str());
    const std::string before = read_file(dir.file("orbitshard-state.dat"));
    ASSERT_EQ(before.size(), 1827u);

    Launch run;
    run.quit_when_ready = true;
    const Outcome outcome = run_program(dir, run);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0);
    const std::string after = read_file(dir.file("orbitshard-state.dat"));
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before) << "the restored game and high score must be written back";
    EXPECT_EQ(static_cast<unsigned char>(after.at(34)), 1u) << "still resumable";
}

TEST(SavedGameRestart, AFileOfAnotherVersionIsReplacedWithANotice)
{
    ScratchDir dir;
    dir.copy_game_data();
    dir.write("orbitshard-state.dat", "Orbitshard State File\n2001.11.30x\nold bytes");
    Launch run;
    run.quit_when_ready = true;
    const Outcome outcome = run_program(dir, run);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.log.find("Orbitshard state file format has been updated.\n"
                               "Old game state is unreadable.  Sorry!\n"),
              std::string::npos)
        << outcome.log;
    const std::string after = read_file(dir.file("orbitshard-state.dat"));
    ASSERT_EQ(after.size(), 1827u);
    EXPECT_EQ(after.substr(0, 34), "Orbitshard State File\n2001.12.01e\n");
}

// Load, the real title screen, Space, the real play loop: the first frame of the continued
// game has the rocks, shots and score exactly as they were saved, only turned by one frame.
TEST(SavedGameRestart, AContinuedGameGoesOnFromWhereItWasLeft)
{
    ScratchDir dir;
    make_game_in_progress();
    const std::string path = dir.file("orbitshard-state.dat");
    save_saved_game(path.c_str());
    Rock saved_rocks[ROCK_SLOTS];
    memcpy(saved_rocks, rocks, sizeof rocks);
    const int32_t saved_score = score;
    const int32_t saved_level = level;

    harness::reset();
    harness::open_screen(16);
    clear_world();
    load_saved_game(path.c_str());
    ASSERT_EQ(resume_available, 1);
    harness::at_frame(1, harness::key_down(KEY_SPACE));
    ASSERT_EQ(run_title_screen(), 0);
    ASSERT_EQ(resume_available, 1) << "Space continues the game in progress";

    bool checked = false;
    const int first_game_frame = harness::flips + 1;
    harness::at_frame(first_game_frame, harness::key_down(KEY_ESCAPE));
    harness::on_flip = [&](int frame) {
        if (frame != first_game_frame) {
            return;
        }
        checked = true;
        EXPECT_EQ(score, saved_score);
        EXPECT_EQ(level, saved_level);
        for (int j = 0; j < ROCK_SLOTS; j++) {
            SCOPED_TRACE(j);
            EXPECT_EQ(rocks[j].active, saved_rocks[j].active);
            if (saved_rocks[j].active == 0) {
                continue;
            }
            EXPECT_EQ(rocks[j].x, saved_rocks[j].x) << "rocks only move on every fourth frame";
            EXPECT_EQ(rocks[j].y, saved_rocks[j].y);
            EXPECT_EQ(rocks[j].heading, (saved_rocks[j].heading + saved_rocks[j].spin + 360) % 360);
            EXPECT_EQ(memcmp(rocks[j].outline, saved_rocks[j].outline, sizeof rocks[j].outline), 0);
        }
    };
    EXPECT_EQ(run_game(), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(resume_available, 1) << "left with Escape, still resumable";
}
