// test_world_update.cpp -- one world step: movement and wrapping, shot and ship hits with their
// exact box edges, which slots the pieces take and see, and the level-clear rule.
// Expected values are worked out from the rules and written out, not taken from the game's
// constants: a wrong constant then fails here.
#include <gtest/gtest.h>

#include <cstdint>

#include "harness.h"
#include "world/rules.h"
#include "world/world.h"

namespace {

class WorldUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::reset();
        // The sounds reach the fake mixer, with the engine running (as while thrusting) so that
        // stopping it is heard.
        harness::use_fake_effects();
        harness::reserved_channels = 1;
        harness::channel_busy[0] = true;
        clear_world();
        srand(1);
        // The ship parked at pixel (40, 200), in play, out of the way of the rocks below.
        ship_x = 40 * 16;
        ship_y = 200 * 16;
        ship_active = 1;
        lives = 3;
        level = 1;
    }

    static void put_shot(int slot, int32_t x, int32_t y, int32_t vx = 0, int32_t vy = 0)
    {
        shots[slot] = Shot{30, x, y, vx, vy};
    }
};

} // namespace

TEST_F(WorldUpdate, TheShipMovesEveryFrameAndWrapsByOneSpan)
{
    const struct {
        int32_t position, velocity, expected;
    } cases[] = {
        {5110, 20, 10}, {5, -10, 5115}, {5119, 1, 0}, {0, -1, 5119},
        {5000, 6000, 5880}, // faster than a span per frame: corrected once, left out of range
    };
    for (const auto &c : cases) {
        ship_x = c.position;
        ship_vx = c.velocity;
        ship_y = 3835;
        ship_vy = 10;
        ship_active = 0; // a ship out of play drifts all the same
        update_world(1);
        EXPECT_EQ(ship_x, c.expected) << c.position << " + " << c.velocity;
        EXPECT_EQ(ship_y, 5);
    }
}

TEST_F(WorldUpdate, ShotsRocksAndSparksWrapByOneSpan)
{
    const struct {
        int32_t x, y, vx, vy, expected_x, expected_y;
    } cases[] = {
        {310, 230, 15, 20, 5, 10},
        {3, 1, -4, -2, 319, 239},
        {319, 239, 1, 1, 0, 0},
        {0, 0, 500, 300, 180, 60},
        {0, 0, -700, -500, -380, -260}, // one correction only
    };
    for (const auto &c : cases) {
        clear_world();
        shots[0] = Shot{30, c.x, c.y, c.vx, c.vy};
        update_world(1);
        EXPECT_EQ(shots[0].x, c.expected_x);
        EXPECT_EQ(shots[0].y, c.expected_y);

        clear_world();
        sparks[0] = Spark{5, c.x, c.y, c.vx, c.vy};
        update_world(1);
        EXPECT_EQ(sparks[0].x, c.expected_x);
        EXPECT_EQ(sparks[0].y, c.expected_y);
        EXPECT_EQ(sparks[0].life, 4);

        clear_world();
        harness::place_rock(0, c.x, c.y, 1);
        rocks[0].vx = c.vx;
        rocks[0].vy = c.vy;
        update_world(4);
        EXPECT_EQ(rocks[0].x, c.expected_x);
        EXPECT_EQ(rocks[0].y, c.expected_y);
    }
}

TEST_F(WorldUpdate, RocksStepEveryFourthFrameAndTurnOnEveryFrame)
{
    harness::place_rock(0, 100, 50, 2);
    rocks[0].vx = 5;
    rocks[0].vy = -2;
    rocks[0].heading = 359;
    rocks[0].spin = 2;
    harness::place_rock(1, 100, 150, 2);
    rocks[1].heading = 1;
    rocks[1].spin = -3;
    for (int frame = 1; frame <= 8; frame++) {
        update_world(frame);
        const int steps = frame / 4;
        EXPECT_EQ(rocks[0].x, 100 + 5 * steps) << "frame " << frame;
        EXPECT_EQ(rocks[0].y, 50 - 2 * steps) << "frame " << frame;
    }
    EXPECT_EQ(rocks[0].heading, (359 + 8 * 2) % 360);
    EXPECT_EQ(rocks[1].heading, 1 - 8 * 3 + 360);
}

TEST_F(WorldUpdate, ShotBoxReachesSevenTimesSizePlusFive)
{
    for (int32_t size = 1; size <= 4; size++) {
        const int32_t edge = 7 * size + 5;
        const struct {
            int32_t dx, dy;
            bool hits;
        } cases[] = {
            {edge, 0, true},        {-edge, 0, true},       {0, edge, true},
            {0, -edge, true},       {edge, edge, true},     {-edge, -edge, true},
            {edge + 1, 0, false},   {-edge - 1, 0, false},  {0, edge + 1, false},
            {0, -edge - 1, false},  {edge, edge + 1, false},
        };
        for (const auto &c : cases) {
            clear_world();
            harness::place_rock(0, 160, 120, size);
            // The shot is tested where it has just moved to.
            put_shot(1, 160 + c.dx - 3, 120 + c.dy + 2, 3, -2);
            update_world(1);
            EXPECT_EQ(rocks[0].active == 0, c.hits)
                << "size " << size << " at (" << c.dx << ", " << c.dy << ")";
            EXPECT_EQ(shots[1].life, c.hits ? 0 : 29);
        }
    }
}

TEST_F(WorldUpdate, BoxesIgnoreWrapAround)
{
    harness::place_rock(0, 318, 120, 1);
    put_shot(0, 2, 120);
    ship_x = 2 * 16;
    ship_y = 120 * 16;
    update_world(1);
    EXPECT_EQ(rocks[0].active, 1);
    EXPECT_EQ(ship_active, 1);
    EXPECT_EQ(shots[0].life, 29);
}

TEST_F(WorldUpdate, ShotsMeetRocksWhereTheLastFrameLeftThem)
{
    // On a rock step the rock moves 16 away after the shots have been tested.
    harness::place_rock(0, 100, 100, 1);
    rocks[0].vx = 16;
    put_shot(0, 80, 100, 8, 0); // moves to 88: exactly 17 from the rock's old centre
    update_world(4);
    EXPECT_EQ(rocks[0].active, 0);
    EXPECT_EQ(score, 50);
}

TEST_F(WorldUpdate, ShotLifeAndWhichShotsMoveOrHit)
{
    harness::place_rock(0, 200, 100, 1);
    shots[0] = Shot{1, 200, 100, 1, 0};  // reaches 0 in this update: no hit, still moved
    shots[1] = Shot{0, 50, 50, 2, 2};    // freed: moved once more to -1
    shots[2] = Shot{-1, 60, 60, 2, 2};   // spent: left alone
    update_world(1);
    EXPECT_EQ(rocks[0].active, 1);
    EXPECT_EQ(shots[0].life, 0);
    EXPECT_EQ(shots[0].x, 201);
    EXPECT_EQ(shots[1].life, -1);
    EXPECT_EQ(shots[1].x, 52);
    EXPECT_EQ(shots[2].life, -1);
    EXPECT_EQ(shots[2].x, 60);

    shots[0] = Shot{30, 10, 10, 0, 0};
    for (int frame = 1; frame <= 31; frame++) {
        update_world(frame);
    }
    EXPECT_EQ(shots[0].life, -1) << "30 frames of life, then one more move";
}

TEST_F(WorldUpdate, OneShotBreaksOnlyTheLowerSlot)
{
    harness::place_rock(3, 150, 100, 1);
    harness::place_rock(7, 155, 100, 1);
    put_shot(0, 152, 100);
    EXPECT_EQ(update_world(1), 1);
    EXPECT_EQ(rocks[3].active, 0);
    EXPECT_EQ(rocks[7].active, 1);
    EXPECT_EQ(score, 50);
}

TEST_F(WorldUpdate, ALaterShotOfThePassCanHitTheNewPieces)
{
    harness::place_rock(0, 150, 100, 2);
    rocks[0].vx = 4;
    put_shot(0, 150, 100);
    put_shot(1, 150, 100);
    // Shot 0 breaks slot 0 into pieces in 1 and 2; shot 1 then breaks the piece in slot 1.
    EXPECT_EQ(update_world(1), 1);
    EXPECT_EQ(rocks[0].active, 0);
    EXPECT_EQ(rocks[1].active, 0);
    EXPECT_EQ(rocks[2].active, 1);
    EXPECT_EQ(rocks[2].size, 1);
    EXPECT_EQ(score, 33 + 50);
    EXPECT_EQ(shots[0].life, 0);
    EXPECT_EQ(shots[1].life, 0);
    EXPECT_EQ(harness::mixer_log, (std::vector<std::string>{"play ROCK_2", "play ROCK_1"}));
}

TEST_F(WorldUpdate, ShotHitAsksForThreeSparksPerSize)
{
    harness::place_rock(0, 150, 100, 4);
    put_shot(0, 150, 100);
    update_world(1);
    int alive = 0;
    for (const Spark &spark : sparks) {
        alive += spark.life > 0 ? 1 : 0;
    }
    EXPECT_EQ(alive, 12);
    EXPECT_EQ(sparks[0].life, 15) << "sparks of this frame have moved once";
}

TEST_F(WorldUpdate, AShotAsksNoMoreSparksThanTheSlotsHold)
{
    // Size 9 (a damaged saved game) would ask for 27: two pieces of 14 draws, then 25 x 4.
    harness::place_rock(0, 150, 100, 9);
    rocks[0].vx = 2;
    put_shot(0, 150, 100);
    const std::vector<int> tape = harness::rand_tape(8, 2 * 14 + 25 * 4 + 1);
    update_world(1);
    EXPECT_EQ(rand(), tape[2 * 14 + 25 * 4]);
}

TEST_F(WorldUpdate, ShipBoxIsTwelvePixelsForEverySize)
{
    const int32_t px = 40;
    const int32_t py = 200;
    const struct {
        int32_t dx, dy, size;
        bool hits;
    } cases[] = {
        {12, 12, 1, true},    {-12, -12, 4, true},  {12, -12, 2, true},  {0, 0, 3, true},
        {13, 0, 4, false},    {-13, 0, 1, false},   {0, 13, 4, false},   {0, -13, 2, false},
        {12, 13, 1, false},
    };
    for (const auto &c : cases) {
        clear_world();
        harness::reset();
        ship_x = px * 16 + 15; // 15/16 of a pixel still counts as pixel 40
        ship_y = py * 16;
        ship_active = 1;
        lives = 3;
        harness::place_rock(0, px + c.dx, py + c.dy, c.size);
        update_world(1);
        EXPECT_EQ(ship_active == 0, c.hits)
            << "(" << c.dx << ", " << c.dy << ") size " << c.size;
        EXPECT_EQ(lives, c.hits ? 2 : 3);
        EXPECT_EQ(respawn_timer, c.hits ? 30 : 0);
    }
}

TEST_F(WorldUpdate, ShipMeetsRocksWhereBothHaveJustMoved)
{
    // The ship moves 2 pixels right to 42; on a rock step the rock moves 4 left.
    const struct {
        int frame;
        int32_t rock_x;
        bool hits;
    } cases[] = {
        {4, 58, true},  // 54 - 42 = 12: both had moved before the test
        {4, 59, false}, // 13 apart
        {3, 58, false}, // no rock step in frame 3: 16 apart
    };
    for (const auto &c : cases) {
        ship_x = 40 * 16;
        ship_vx = 32;
        ship_active = 1;
        harness::place_rock(0, c.rock_x, 200, 1);
        rocks[0].vx = -4;
        update_world(c.frame);
        EXPECT_EQ(ship_active == 0, c.hits) << "frame " << c.frame << ", rock at " << c.rock_x;
    }
}

TEST_F(WorldUpdate, ARamBreaksTheRockWithTheShipsFlooredSpeed)
{
    ship_vx = -17; // -17 >> 4 is -2, where truncation would give -1
    ship_vy = 40;  // 2 pixels per frame
    harness::place_rock(0, 40, 200, 3);
    rocks[0].vx = 4;
    rocks[0].vy = 1;
    const int live = update_world(1);
    EXPECT_EQ(live, 3) << "the rock is counted, and its pieces in higher slots too";
    EXPECT_EQ(rocks[1].vx, (-2 + 4) / 2);
    EXPECT_EQ(rocks[1].vy, 2 + 1);
    EXPECT_EQ(rocks[2].vx, -2 + 4);
    EXPECT_EQ(rocks[2].vy, (2 + 1) / 2);
    int alive = 0;
    for (const Spark &spark : sparks) {
        alive += spark.life > 0 ? 1 : 0;
    }
    EXPECT_EQ(alive, 25);
    EXPECT_EQ(lives, 2);
    EXPECT_EQ(ship_active, 0);
    EXPECT_EQ(respawn_timer, 30);
    EXPECT_EQ(harness::mixer_log, (std::vector<std::string>{"play ROCK_3", "play SHIP_EXPLODE",
                                                            "playing 0", "halt 0"}));
}

TEST_F(WorldUpdate, PiecesInLowerSlotsAreFirstReachedNextFrame)
{
    harness::place_rock(5, 40, 200, 2);
    rocks[5].vx = 8;
    rocks[5].spin = 1;
    // The rock steps to 48 and hits; its pieces go to slots 0 and 1, behind the pass.
    EXPECT_EQ(update_world(4), 1);
    EXPECT_EQ(rocks[0].x, 48) << "not stepped again in this frame";
    EXPECT_EQ(rocks[1].x, 48);
    EXPECT_EQ(update_world(5), 2);

    clear_world();
    ship_x = 40 * 16;
    ship_y = 200 * 16;
    ship_active = 1;
    lives = 3;
    harness::place_rock(0, 40, 200, 2);
    rocks[0].vx = 8;
    EXPECT_EQ(update_world(4), 3);
    EXPECT_EQ(rocks[1].x, 48 + 4) << "a piece in a higher slot is stepped in the same pass";
    EXPECT_EQ(rocks[2].x, 48 + 8);
}

TEST_F(WorldUpdate, OnlyAShipInPlayCanBeHit)
{
    ship_active = 0;
    respawn_timer = 17;
    harness::place_rock(0, 40, 200, 1);
    harness::place_rock(1, 41, 201, 1);
    EXPECT_EQ(update_world(1), 2);
    EXPECT_EQ(rocks[0].active, 1);
    EXPECT_EQ(lives, 3);
    EXPECT_EQ(respawn_timer, 17);

    // Once hit, the ship is out of play for the rest of the pass.
    ship_active = 1;
    EXPECT_EQ(update_world(1), 2);
    EXPECT_EQ(rocks[0].active, 0);
    EXPECT_EQ(rocks[1].active, 1);
    EXPECT_EQ(lives, 2);
}

TEST_F(WorldUpdate, LosingTheLastLifeStartsTheLongCountdownAndThreeGameOvers)
{
    lives = 1;
    harness::place_rock(0, 40, 200, 1);
    update_world(1);
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(respawn_timer, 100);
    EXPECT_EQ(harness::mixer_log,
              (std::vector<std::string>{"play ROCK_1", "play SHIP_EXPLODE", "playing 0", "halt 0",
                                        "play GAME_OVER", "play GAME_OVER", "play GAME_OVER"}));
}

TEST_F(WorldUpdate, AnExtraLifeFromTheRamComesBeforeTheLoss)
{
    lives = 1;
    score = 9990;
    harness::place_rock(0, 40, 200, 1);
    update_world(1);
    EXPECT_EQ(lives, 1);
    EXPECT_EQ(respawn_timer, 30);
    EXPECT_EQ(harness::mixer_matching("play GAME_OVER").size(), 0u);
    EXPECT_EQ(harness::mixer_log.front(), "play EXTRA_LIFE");
}

TEST_F(WorldUpdate, SparksMoveSixteenFramesThenStop)
{
    spawn_spark(10, 20, 2, -1);
    for (int frame = 1; frame <= 20; frame++) {
        update_world(frame);
    }
    EXPECT_EQ(sparks[0].life, 0);
    EXPECT_EQ(sparks[0].x, 10 + 16 * 2);
    EXPECT_EQ(sparks[0].y, 20 - 16);
}

TEST_F(WorldUpdate, LevelClearStartsTheNextLevelOnlyWithNoRockLeft)
{
    harness::place_rock(0, 10, 10, 2);
    apply_level_clear(1);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(harness::active_rocks(), 1);

    apply_level_clear(0);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(harness::active_rocks(), 3);
    EXPECT_STREQ(banner_text, "LEVEL 2");

    level = INT32_MAX;
    apply_level_clear(0);
    EXPECT_EQ(level, INT32_MAX) << "the level count stops at its largest value";
    EXPECT_EQ(harness::active_rocks(), 10);
}

TEST_F(WorldUpdate, AnyStoredWorldUpdatesWithoutOverflow)
{
    // Values only a damaged saved game can hold; the sanitized build checks every operation.
    ship_x = INT32_MAX;
    ship_vx = INT32_MAX;
    ship_y = INT32_MIN;
    ship_vy = INT32_MIN;
    shots[0] = Shot{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    rocks[0] = Rock{1, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN, -3, {}};
    rocks[1] = Rock{1, INT32_MIN, 200, 200, 1, 1, INT32_MAX, 2, {}};
    rocks[2] = Rock{7, 0, 5, 5, 0, 0, 0, 0, {}};
    sparks[0] = Spark{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    for (int frame = 1; frame <= 8; frame++) {
        update_world(frame);
    }
    ship_active = 1;
    ship_x = 5 * 16;
    ship_y = 5 * 16;
    ship_vx = 0;
    ship_vy = 0;
    lives = INT32_MIN;
    update_world(1);
    EXPECT_EQ(ship_active, 0) << "the size-0 rock at (5, 5) still strikes";
    EXPECT_EQ(lives, INT32_MIN);
}
