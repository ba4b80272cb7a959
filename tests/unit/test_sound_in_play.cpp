// test_sound_in_play.cpp -- the mixer calls that play makes, counted and in order: firing,
// rocks of every size, the engine held and released, losing a ship and the last one, an extra
// life, entering a game twice; and none at all with sound off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "loop/play_loop.h"
#include "platform/sound.h"
#include "world/rules.h"
#include "world/world.h"

namespace {

using Log = std::vector<std::string>;

class SoundInPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::reset();
        harness::open_screen(16);
        clear_world();
        harness::use_fake_effects();
        harness::reserved_channels = 1; // as init_media leaves the mixer
        srand(7);
        ship_x = 160 * 16;
        ship_y = 120 * 16;
        ship_heading = 90;
        ship_active = 1;
        lives = 3;
        level = 1;
    }

    // A shot sitting on a rock of `size` in slot 0, far from the ship.
    static void shot_on_rock(int32_t size)
    {
        harness::place_rock(0, 40, 40, size);
        shots[0] = Shot{30, 40, 40, 0, 0};
    }

    // A rock of `size` right on the ship.
    static void rock_on_ship(int32_t size)
    {
        harness::place_rock(0, 160, 120, size);
    }
};

} // namespace

TEST_F(SoundInPlay, EachRockSizeSoundsItsOwnEffectOnAChannelOfItsOwn)
{
    const char *const expected[] = {"play ROCK_1", "play ROCK_2", "play ROCK_3", "play ROCK_4"};
    for (int32_t size = 1; size <= 4; size++) {
        clear_world();
        ship_x = 160 * 16;
        ship_y = 120 * 16;
        harness::mixer_log.clear();
        shot_on_rock(size);
        update_world(1);
        EXPECT_EQ(harness::mixer_log, Log{expected[size - 1]}) << "size " << size;
    }
    // Four effects in a row took the four channels after the engine's.
    EXPECT_FALSE(harness::channel_busy[0]);
    for (int channel = 1; channel <= 4; channel++) {
        EXPECT_TRUE(harness::channel_busy[channel]) << channel;
    }
}

TEST_F(SoundInPlay, AnExtraLifeChimesBeforeTheRockBreaks)
{
    score = 9990;
    shot_on_rock(4);
    update_world(1);
    EXPECT_EQ(harness::mixer_log, (Log{"play EXTRA_LIFE", "play ROCK_4"}));
}

TEST_F(SoundInPlay, LosingAShipExplodesAndCutsTheEngine)
{
    harness::channel_busy[0] = true; // the engine was sounding
    rock_on_ship(2);
    update_world(1);
    EXPECT_EQ(harness::mixer_log,
              (Log{"play ROCK_2", "play SHIP_EXPLODE", "playing 0", "halt 0"}));
    EXPECT_FALSE(harness::channel_busy[0]);
}

TEST_F(SoundInPlay, LosingTheLastShipStartsFiveEffectsThatAllFindAChannel)
{
    lives = 1;
    rock_on_ship(3);
    update_world(1);
    EXPECT_EQ(harness::mixer_log,
              (Log{"play ROCK_3", "play SHIP_EXPLODE", "playing 0", "play GAME_OVER",
                   "play GAME_OVER", "play GAME_OVER"}));
    for (int channel = 1; channel <= 5; channel++) {
        EXPECT_TRUE(harness::channel_busy[channel]) << channel;
    }
}

// Through the real play loop: the music on entry, the engine restarted on channel 0 only
// while it is idle and halted on release, a shot on its own channel; a second entry leaves
// the music alone.
TEST_F(SoundInPlay, PlayLoopEngineShotAndMusic)
{
    resume_available = 1; // continue the world set up above
    harness::place_rock(0, 20, 20, 4);
    harness::at_frame(1, harness::key_down(KEY_UP));
    harness::at_frame(3, harness::key_up(KEY_UP));
    harness::at_frame(5, harness::key_down(KEY_SPACE));
    harness::at_frame(6, harness::key_down(KEY_ESCAPE));
    std::vector<Log> frames;
    harness::on_flip = [&frames](int frame) {
        frames.push_back(harness::mixer_log);
        harness::mixer_log.clear();
        if (frame == 2) {
            harness::channel_busy[0] = false; // the engine sample ran out
        }
    };
    EXPECT_EQ(run_game(), 0);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0], (Log{"playing_music", "music", "playing 0", "play@0 THRUST"}));
    EXPECT_EQ(frames[1], (Log{"playing 0"}));                  // busy: left alone
    EXPECT_EQ(frames[2], (Log{"playing 0"}));                  // released while idle
    EXPECT_EQ(frames[3], (Log{"playing 0"}));
    EXPECT_EQ(frames[4], (Log{"play SHOT", "playing 0"}));
    EXPECT_EQ(frames[5], (Log{"playing 0"}));
    EXPECT_FALSE(harness::channel_busy[0]);
    EXPECT_TRUE(harness::channel_busy[1]) << "the shot is not on the engine's channel";

    frames.clear();
    harness::at_frame(harness::flips + 1, harness::key_down(KEY_ESCAPE));
    EXPECT_EQ(run_game(), 0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (Log{"playing_music", "playing 0"}));
}

TEST_F(SoundInPlay, ReleasingTheEngineHaltsItWithinTheFrame)
{
    resume_available = 1;
    harness::place_rock(0, 20, 20, 4);
    harness::at_frame(1, harness::key_down(KEY_UP));
    harness::at_frame(2, harness::key_up(KEY_UP));
    harness::at_frame(2, harness::key_down(KEY_ESCAPE));
    std::vector<Log> frames;
    harness::on_flip = [&frames](int) {
        frames.push_back(harness::mixer_log);
        harness::mixer_log.clear();
    };
    run_game();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], (Log{"playing 0", "halt 0"}));
}

TEST_F(SoundInPlay, SoundOffMakesNoMixerCallAtAll)
{
    // The same four frames with sound on and off: music, engine, a shot, a rock, an extra life,
    // a lost ship.
    for (const int enabled : {1, 0}) {
        harness::reset();
        clear_world();
        sound_enabled = enabled;
        resume_available = 1;
        ship_x = 160 * 16;
        ship_y = 120 * 16;
        ship_active = 1;
        lives = 1;
        score = 9990;
        harness::place_rock(0, 20, 20, 4);
        shots[0] = Shot{30, 20, 20, 0, 0};
        harness::place_rock(1, 160, 120, 2);
        harness::at_frame(1, harness::key_down(KEY_UP));
        harness::at_frame(2, harness::key_down(KEY_SPACE));
        harness::at_frame(3, harness::key_up(KEY_UP));
        harness::at_frame(4, harness::key_down(KEY_ESCAPE));
        run_game();
        EXPECT_EQ(lives, 1) << "the extra life came before the loss";
        EXPECT_EQ(ship_active, 0);
        if (enabled == 1) {
            EXPECT_EQ(harness::mixer_matching("play ").size(), 4u)
                << "both rocks, the extra life and the explosion";
        } else {
            EXPECT_TRUE(harness::mixer_log.empty()) << harness::mixer_log.front();
        }
    }
}
