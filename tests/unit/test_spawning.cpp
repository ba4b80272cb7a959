// test_spawning.cpp -- new games and levels, rocks, sparks, shots, points and broken rocks,
// checked against the rand() draws they must make, in order, after a fixed seed.
// Expected values are worked out from the rules and written out, not taken from the game's
// constants: a wrong constant then fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "harness.h"
#include "world/rules.h"
#include "world/world.h"

namespace {

// The heading, spin and outline a rock filled from tape[first] on must have.
void expect_rock_draws(const Rock &rock, const std::vector<int> &tape, size_t first)
{
    // The tape is read in the order the rock must draw: heading first, then spin, then inset
    // before angle for each vertex. If the rock code swapped two draws, the values would land in
    // the wrong fields and these checks would fail. The spin remainder of 0 to 5 is shifted to -3
    // to 2.
    EXPECT_EQ(rock.heading, tape[first] % 360);
    EXPECT_EQ(rock.spin, tape[first + 1] % 6 - 3);
    // The angle offset is at most 39 while vertices are 60 degrees apart, so vertex 1 lies in 60
    // to 99 and vertex 2 starts at 120: the outline keeps its order around the rock.
    for (int k = 0; k < OUTLINE_POINTS; k++) {
        EXPECT_EQ(rock.outline[k].inset, tape[first + 2 + 2 * k] % 3) << "vertex " << k;
        EXPECT_EQ(rock.outline[k].angle, 60 * k + tape[first + 3 + 2 * k] % 40) << "vertex " << k;
    }
}

constexpr size_t ROCK_DRAWS = 14; // heading, spin, then inset and angle of six vertices

// Each test starts from an empty world and a fresh harness, with fake effects so that sounds show
// up in the mixer log. The fixture sets no seed: a test that checks exact draws calls rand_tape,
// which returns the coming rand() values and leaves the generator at their start.
class Spawning : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::reset();
        harness::use_fake_effects();
        clear_world();
    }
};

} // namespace

TEST_F(Spawning, NewGamePutsTheStartStateInPlaceAndKeepsTheHighScore)
{
    // The state is made to differ from a new game's in advance, so a field that new_game forgets
    // to set shows up below.
    high_score = 4321;
    score = 777;
    lives = 9;
    level = 6;
    ship_active = 0;
    respawn_timer = 12;
    ship_vx = 40;
    ship_vy = -40;
    // Two rocks use 2 * (6 + 14) = 40 draws, so 64 leaves room for the check of the draw that
    // follows.
    const std::vector<int> tape = harness::rand_tape(12, 64);
    new_game();

    EXPECT_EQ(ship_heading, 90);
    // Ship positions are in sixteenths of a pixel: 160 * 16 = 2560 and 120 * 16 = 1920, the middle
    // of the 320 by 240 field.
    EXPECT_EQ(ship_x, 2560);
    EXPECT_EQ(ship_y, 1920);
    EXPECT_EQ(ship_vx, 0);
    EXPECT_EQ(ship_vy, 0);
    EXPECT_EQ(ship_active, 1);
    EXPECT_EQ(respawn_timer, 0);
    EXPECT_EQ(lives, 3);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(high_score, 4321);
    EXPECT_STREQ(banner_text, "LEVEL 1");
    EXPECT_EQ(banner_timer, 40);

    // Level 1: two rocks in slots 0 and 1, each from six draws and then its own fourteen.
    ASSERT_EQ(harness::active_rocks(), 2);
    size_t draw = 0;
    for (int slot = 0; slot < 2; slot++) {
        const Rock &rock = rocks[slot];
        // A remainder of 4 gives 4 * 4 - 16 = 0, and a zero x velocity makes the rock draw again.
        // That would shift the later draws and break the fixed offsets used here, so another seed
        // would be needed.
        ASSERT_NE((tape[draw + 3] % 9) * 4 - 16, 0) << "this seed must not need a redraw of vx";
        EXPECT_EQ(rock.active, 1);
        EXPECT_EQ(rock.x, tape[draw] % 320);
        // One draw gives the row within a 40-pixel band and the next picks the top band (0 to 39)
        // or the bottom one (200 to 239).
        EXPECT_EQ(rock.y, tape[draw + 1] % 40 + (tape[draw + 2] % 2) * 200);
        EXPECT_EQ(rock.vx, (tape[draw + 3] % 9) * 4 - 16);
        EXPECT_EQ(rock.vy, tape[draw + 4] % 9 - 4);
        EXPECT_EQ(rock.size, tape[draw + 5] % 3 + 2);
        expect_rock_draws(rock, tape, draw + 6);
        draw += 6 + ROCK_DRAWS;
    }
    EXPECT_EQ(rand(), tape[draw]) << "no further draws";
}

TEST_F(Spawning, LevelRocksStartInTheBandsWithTheirRanges)
{
    srand(2024);
    for (int game = 0; game < 200; game++) {
        // Level 9 gives ten rocks, the cap, so 200 rounds check 2000 rocks.
        level = 9;
        start_level();
        for (const Rock &rock : rocks) {
            if (rock.active == 0) {
                continue;
            }
            // The rows from 40 to 199 must stay empty, which keeps new rocks away from the ship's
            // starting row, 120.
            EXPECT_TRUE(rock.y < 40 || rock.y >= 200) << rock.y;
            EXPECT_TRUE(rock.x >= 0 && rock.x < 320);
            EXPECT_TRUE(rock.y >= 0 && rock.y < 240);
            EXPECT_TRUE(rock.size >= 2 && rock.size <= 4);
            // The usual x velocities are multiples of 4 from -16 to 16. A drawn 0 is replaced by
            // -1 or 1, which is why those two values are allowed as well.
            EXPECT_TRUE(rock.vx == -1 || rock.vx == 1 || (rock.vx % 4 == 0 && rock.vx != 0 &&
                                                          rock.vx >= -16 && rock.vx <= 16))
                << rock.vx;
            EXPECT_TRUE(rock.vy >= -4 && rock.vy <= 4);
            EXPECT_TRUE(rock.spin >= -3 && rock.spin <= 2);
        }
    }
}

TEST_F(Spawning, StartLevelPlacesLevelPlusOneRocksUpToTenAndFreesOnlyFirstFields)
{
    // The rock count is level + 1 held between 0 and 10. The two extreme levels show that the sum
    // must not overflow and that the banner has room for the longest number, "LEVEL -2147483648".
    const struct {
        int32_t level;
        int rocks;
        const char *banner;
    } cases[] = {
        {1, 2, "LEVEL 1"},   {2, 3, "LEVEL 2"},   {8, 9, "LEVEL 8"},
        {9, 10, "LEVEL 9"},  {40, 10, "LEVEL 40"}, {0, 1, "LEVEL 0"},
        {-3, 0, "LEVEL -3"}, {INT32_MAX, 10, "LEVEL 2147483647"},
        {INT32_MIN, 0, "LEVEL -2147483648"},
    };
    srand(5);
    for (const auto &c : cases) {
        // Every slot is filled first, so the loop over the slots below proves both that old rocks
        // are freed and that the new ones take the lowest slots.
        for (int i = 0; i < ROCK_SLOTS; i++) {
            harness::place_rock(i, 7, 8, 3);
        }
        for (Shot &shot : shots) {
            shot = Shot{12, 1, 2, 3, 4};
        }
        for (Spark &spark : sparks) {
            spark = Spark{5, 6, 7, 8, 9};
        }
        level = c.level;
        start_level();
        EXPECT_EQ(harness::active_rocks(), c.rocks) << "level " << c.level;
        for (int i = 0; i < ROCK_SLOTS; i++) {
            EXPECT_EQ(rocks[i].active, i < c.rocks ? 1 : 0);
        }
        EXPECT_STREQ(banner_text, c.banner);
        EXPECT_EQ(banner_timer, 40);
        for (const Shot &shot : shots) {
            EXPECT_EQ(shot.life, 0);
            EXPECT_EQ(shot.x, 1) << "stale fields stay";
        }
        for (const Spark &spark : sparks) {
            EXPECT_EQ(spark.life, 0);
            EXPECT_EQ(spark.vy, 9) << "stale fields stay";
        }
        // The slot just after the new rocks was freed and not refilled, so it still holds the x of
        // 7 placed above. Only the active flag may change when a rock is freed.
        if (c.rocks < ROCK_SLOTS) {
            EXPECT_EQ(rocks[c.rocks].x, 7) << "a freed rock keeps its stale fields";
        }
    }
}

TEST_F(Spawning, SpawnRockTakesTheLowestFreeSlotAndDrawsInOrder)
{
    // Slots 0 and 2 are taken, so slot 1 is the lowest free one. The x velocity passed is not
    // zero, so the first draw is already the heading.
    harness::place_rock(0, 1, 1, 1);
    harness::place_rock(2, 1, 1, 1);
    const std::vector<int> tape = harness::rand_tape(31, ROCK_DRAWS + 1);
    spawn_rock(300, 230, -16, 4, 3);
    const Rock &rock = rocks[1];
    EXPECT_EQ(rock.active, 1);
    EXPECT_EQ(rock.x, 300);
    EXPECT_EQ(rock.y, 230);
    EXPECT_EQ(rock.vx, -16);
    EXPECT_EQ(rock.vy, 4);
    EXPECT_EQ(rock.size, 3);
    expect_rock_draws(rock, tape, 0);
    EXPECT_EQ(rand(), tape[ROCK_DRAWS]);
}

TEST_F(Spawning, SpawnRockRedrawsAZeroXVelocityEvenWithoutASlot)
{
    // Find a seed whose first draw gives 0 (a redraw) so that the loop is exercised.
    unsigned seed = 1;
    // A redraw is a remainder of 3 minus 1, giving -1, 0 or 1, so a first draw with remainder 1
    // gives 0 and forces another.
    while (harness::rand_tape(seed, 1)[0] % 3 - 1 != 0) {
        seed++;
    }
    const std::vector<int> tape = harness::rand_tape(seed, 64);
    size_t draw = 0;
    // This repeats the redraw loop on the tape. It ends with draw at the value that was accepted,
    // so the rock's own draws begin at draw + 1.
    while (tape[draw] % 3 - 1 == 0) {
        draw++;
    }
    const int32_t expected_vx = tape[draw] % 3 - 1;
    ASSERT_GT(draw, 0u);

    spawn_rock(10, 20, 0, 0, 2);
    EXPECT_EQ(rocks[0].vx, expected_vx);
    EXPECT_EQ(rocks[0].vy, 0) << "a zero y velocity stays";
    expect_rock_draws(rocks[0], tape, draw + 1);

    for (int i = 0; i < ROCK_SLOTS; i++) {
        harness::place_rock(i, 5, 5, 1);
    }
    // Asking for a tape of no values just rewinds the generator to the start of the seed, so the
    // same draws come again.
    harness::rand_tape(seed, 0);
    spawn_rock(10, 20, 0, 0, 2);
    EXPECT_EQ(rand(), tape[draw + 1]) << "the redraws are made, nothing more";
    for (const Rock &full : rocks) {
        EXPECT_EQ(full.x, 5) << "no slot changes";
    }

    harness::rand_tape(seed, 0);
    spawn_rock(10, 20, 3, 0, 2);
    EXPECT_EQ(rand(), tape[0]) << "no draw at all for a full table and a nonzero vx";
}

TEST_F(Spawning, SpawnSparkTakesTheFirstSlotWithNoLifeLeft)
{
    for (Spark &spark : sparks) {
        spark.life = 3;
    }
    // A life of zero or below counts as free, so slot 4 with -1 is taken before slot 9 with 0.
    sparks[4].life = -1;
    sparks[9].life = 0;
    spawn_spark(1, 2, -3, 4);
    EXPECT_EQ(sparks[4].life, 16);
    EXPECT_EQ(sparks[4].x, 1);
    EXPECT_EQ(sparks[4].y, 2);
    EXPECT_EQ(sparks[4].vx, -3);
    EXPECT_EQ(sparks[4].vy, 4);
    spawn_spark(5, 6, 7, 8);
    EXPECT_EQ(sparks[9].life, 16);
    EXPECT_EQ(sparks[9].x, 5);
    spawn_spark(9, 9, 9, 9);
    for (const Spark &spark : sparks) {
        EXPECT_NE(spark.x, 9) << "dropped when every slot is alive";
    }
}

TEST_F(Spawning, FireShotVelocitiesPerHeadingAndShipSpeed)
{
    // Each velocity is a speed of 5 along the heading, floored, plus the ship's speed floored to
    // pixels. The y part is negated after flooring, since y grows downwards: for heading 359,
    // -0.585 floors to -1 and becomes 1. In the last row, -17 >> 4 = -2 gives vx 0 - 2 = -2, and
    // -16 >> 4 = -1 gives vy -5 - 1 = -6.
    const struct {
        int32_t heading;
        int32_t base_vx;
        int32_t base_vy;
        int32_t vx;
        int32_t vy;
    } cases[] = {
        {90, 0, 0, 0, -5},    {2, 0, 0, 5, 0},      {10, 0, 0, 4, 0},
        {170, 0, 0, -5, 0},   {266, 0, 0, 0, 5},    {226, 0, 0, -4, 4},
        {359, 0, 0, 4, 1},    // step 44: sine -117 x 5 = -585, floored to -1, not 0
        {2, -1, 17, 4, 1},    // the ship's speed in pixels is floored: -1 >> 4 = -1
        {90, -17, -16, -2, -6},
    };
    for (const auto &c : cases) {
        // Freeing slot 0 makes each case land there. Without it the three slots would fill up and
        // the fourth case would fire nothing.
        shots[0].life = 0;
        fire_shot(40, 50, c.heading, c.base_vx, c.base_vy);
        EXPECT_EQ(shots[0].life, 30);
        EXPECT_EQ(shots[0].x, 40);
        EXPECT_EQ(shots[0].y, 50);
        EXPECT_EQ(shots[0].vx, c.vx) << "heading " << c.heading;
        EXPECT_EQ(shots[0].vy, c.vy) << "heading " << c.heading;
    }
}

TEST_F(Spawning, FireShotUsesFreeSlotsOnlyAndSoundsOnlyWhenFired)
{
    shots[0].life = 5;
    shots[1].life = -1;
    shots[2].life = 0;
    fire_shot(1, 1, 90, 0, 0);
    EXPECT_EQ(shots[1].life, 30);
    fire_shot(2, 2, 90, 0, 0);
    EXPECT_EQ(shots[2].life, 30);
    EXPECT_EQ(harness::mixer_matching("play ").size(), 2u);
    fire_shot(3, 3, 90, 0, 0);
    EXPECT_EQ(shots[0].x, 0) << "all three in flight: nothing fired";
    EXPECT_EQ(harness::mixer_log, (std::vector<std::string>{"play SHOT", "play SHOT"}));
}

TEST_F(Spawning, AwardPointsGivesOneExtraLifePerMultipleCrossed)
{
    // An extra life depends on whether score / 10000 grows: 9990 + 20 takes it from 0 to 1, while
    // 10000 + 50 leaves it at 1. A single call adds at most one life. In the last row the score is
    // held at the limit and no multiple of 10000 is passed on the way.
    const struct {
        int32_t score;
        int32_t points;
        int32_t lives_gained;
        int32_t new_score;
    } cases[] = {
        {9990, 20, 1, 10010},
        {9999, 1, 1, 10000},
        {9950, 49, 0, 9999},
        {10000, 50, 0, 10050},
        {19980, 20, 1, 20000},
        {9990, 20010, 1, 30000},            // two multiples passed, still one life
        {INT32_MAX - 10, 50, 0, INT32_MAX}, // the score stops at the largest value
    };
    for (const auto &c : cases) {
        // The reset empties the mixer log, so each case sees only its own sounds. The banner is
        // then set to known values to show that it stays untouched when no life is won.
        harness::reset();
        score = c.score;
        lives = 2;
        snprintf(banner_text, sizeof banner_text, "LEVEL 3");
        banner_timer = 7;
        award_points(c.points);
        EXPECT_EQ(score, c.new_score);
        EXPECT_EQ(lives, 2 + c.lives_gained) << c.score << " + " << c.points;
        if (c.lives_gained != 0) {
            EXPECT_STREQ(banner_text, "EXTRA LIFE");
            EXPECT_EQ(banner_timer, 40);
            EXPECT_EQ(harness::mixer_log, std::vector<std::string>{"play EXTRA_LIFE"});
        } else {
            EXPECT_STREQ(banner_text, "LEVEL 3");
            EXPECT_EQ(banner_timer, 7);
            EXPECT_TRUE(harness::mixer_log.empty());
        }
    }
}

TEST_F(Spawning, ShatterRockScoresBySizeAndSoundsItsEffect)
{
    // The points are 100 / (size + 1) in whole numbers: size 2 gives 100 / 3 = 33 and size 9 gives
    // 100 / 10 = 10. Size -1 would divide by zero and scores 0 instead. The effect is chosen by
    // the size held between 1 and 4.
    const struct {
        int32_t size;
        int32_t points;
        const char *effect;
    } cases[] = {
        {1, 50, "play ROCK_1"}, {2, 33, "play ROCK_2"},
        {3, 25, "play ROCK_3"}, {4, 20, "play ROCK_4"},
        // Sizes only a damaged saved game holds: no division by zero, nearest effect.
        {0, 100, "play ROCK_1"}, {-1, 0, "play ROCK_1"},
        {-2, -100, "play ROCK_1"}, {9, 10, "play ROCK_4"},
    };
    srand(3);
    for (const auto &c : cases) {
        clear_world();
        harness::reset();
        // Starting at 1000 keeps the score far from 10000, so no extra-life sound joins the log.
        score = 1000;
        harness::place_rock(6, 100, 100, c.size);
        shatter_rock(6, 0, 0, 3);
        EXPECT_EQ(score, 1000 + c.points) << "size " << c.size;
        EXPECT_EQ(rocks[6].active, 0);
        EXPECT_EQ(harness::mixer_log, std::vector<std::string>{c.effect});
        // Only rocks larger than size 1 leave pieces, which are one size smaller.
        EXPECT_EQ(harness::active_rocks(), c.size > 1 ? 2 : 0) << "size " << c.size;
    }
}

TEST_F(Spawning, ShatterRockPlacesTwoPiecesWithTruncatedVelocities)
{
    // The rock's and the hit's velocities are added first. The first piece halves the x sum and
    // the second halves the y sum. In the first row the sums are 8 and -1, giving (4, -1) and (8,
    // 0). The second row has odd negative sums, where flooring would give -4 and -2 instead of -3
    // and -1.
    const struct {
        int32_t rock_vx, rock_vy, hit_vx, hit_vy;
        int32_t first_vx, first_vy, second_vx, second_vy;
    } cases[] = {
        {3, -2, 5, 1, 4, -1, 8, 0},       // -1 / 2 truncates to 0
        {-3, 2, -4, -5, -3, -3, -7, -1},  // -7 / 2 is -3, -3 / 2 is -1
    };
    for (const auto &c : cases) {
        clear_world();
        harness::place_rock(0, 1, 1, 1); // slot 0 in use: the pieces go to 1 and 3
        harness::place_rock(2, 150, 60, 3);
        rocks[2].vx = c.rock_vx;
        rocks[2].vy = c.rock_vy;
        shatter_rock(2, c.hit_vx, c.hit_vy, 0);
        EXPECT_EQ(rocks[2].active, 0);
        const Rock &first = rocks[1];
        const Rock &second = rocks[3];
        EXPECT_EQ(first.active, 1);
        EXPECT_EQ(second.active, 1);
        EXPECT_EQ(first.size, 2);
        EXPECT_EQ(second.size, 2);
        EXPECT_EQ(first.x, 150);
        EXPECT_EQ(first.y, 60);
        EXPECT_EQ(second.x, 150);
        EXPECT_EQ(second.y, 60);
        EXPECT_EQ(first.vx, c.first_vx);
        EXPECT_EQ(first.vy, c.first_vy);
        EXPECT_EQ(second.vx, c.second_vx);
        EXPECT_EQ(second.vy, c.second_vy);
    }
}

TEST_F(Spawning, ShatterRockPiecesTakeWhatSlotsAreLeft)
{
    for (int free_slots = 0; free_slots <= 2; free_slots++) {
        clear_world();
        for (int i = 0; i < ROCK_SLOTS; i++) {
            harness::place_rock(i, 9, 9, 1);
        }
        // The rock to break is the only one at x = 50, so its pieces can be told from the others
        // by position.
        harness::place_rock(14, 50, 50, 2);
        for (int i = 0; i < free_slots; i++) {
            rocks[3 + 5 * i].active = 0;
        }
        shatter_rock(14, 4, 0, 0);
        EXPECT_EQ(rocks[14].active, 0);
        // The broken rock holds its slot until its pieces are placed, so they cannot use it. With
        // two slots free, 13 rocks are active before, two pieces join and the rock leaves: 14.
        // With none free, 15 become 14 and no piece appears.
        EXPECT_EQ(harness::active_rocks(), 14) << free_slots << " free";
        int pieces = 0;
        for (const Rock &rock : rocks) {
            // The active flag must be tested too, because the freed slot 14 still holds x = 50.
            pieces += rock.active != 0 && rock.x == 50 ? 1 : 0;
        }
        EXPECT_EQ(pieces, free_slots);
        if (free_slots >= 1) {
            EXPECT_EQ(rocks[3].x, 50);
            EXPECT_EQ(rocks[3].vx, 2) << "the first piece (halved x velocity) takes the slot";
        }
        if (free_slots == 2) {
            EXPECT_EQ(rocks[8].x, 50);
            EXPECT_EQ(rocks[8].vx, 4);
        }
    }
}

TEST_F(Spawning, ShatterRockSparksDrawFourValuesEachEvenWithoutSlots)
{
    // A size-2 rock: two pieces of fourteen draws each, then four draws per spark.
    harness::place_rock(0, 100, 50, 2);
    rocks[0].vx = 4;
    rocks[0].vy = -8;
    // This leaves only slots 22 to 24 free, so three of the five sparks asked for find a place.
    for (int i = 0; i < 22; i++) {
        sparks[i].life = 1;
    }
    const std::vector<int> tape = harness::rand_tape(77, 64);
    shatter_rock(0, 3, 2, 5);
    expect_rock_draws(rocks[1], tape, 0);
    expect_rock_draws(rocks[2], tape, ROCK_DRAWS);
    for (int spark = 0; spark < 3; spark++) {
        const size_t draw = 2 * ROCK_DRAWS + 4 * spark;
        const Spark &s = sparks[22 + spark];
        EXPECT_EQ(s.life, 16);
        // Each spark draws x, y, vx and vy in that order. For this size the position falls 14 to 1
        // pixels left of and above the rock's centre, so x lies in 86 to 99.
        EXPECT_EQ(s.x, 100 - 14 + tape[draw] % 14);
        EXPECT_EQ(s.y, 50 - 14 + tape[draw + 1] % 14);
        // The velocity is a random part from -2 to 3 plus a third of the rock's and the hit's
        // speed together: 7 / 3 = 2 for x and -6 / 3 = -2 for y.
        EXPECT_EQ(s.vx, tape[draw + 2] % 6 - 2 + (4 + 3) / 3);
        EXPECT_EQ(s.vy, tape[draw + 3] % 6 - 2 + (-8 + 2) / 3);
    }
    // The two pieces use 28 draws and the five sparks 20, so the next value is tape[48]. Skipping
    // the draws when no slot is free would change what later code gets from the same seed.
    EXPECT_EQ(rand(), tape[2 * ROCK_DRAWS + 4 * 5]) << "sparks four and five still drew";
}

TEST_F(Spawning, ShatterRockSurvivesAnyStoredRock)
{
    // A damaged saved game may hold anything; none of it may overflow, divide by zero or index
    // outside a table (the sanitized build checks this).
    const Rock wild[] = {
        {1, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, 0, 0, {}},
        {1, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, 0, 0, {}},
        {1, 0, 5, 5, 0, 0, 0, 0, {}},
        {1, -1, 5, 5, 0, 0, 0, 0, {}},
    };
    srand(9);
    for (const Rock &rock : wild) {
        clear_world();
        // Score and lives start at their largest values, so adding points or a life here must not
        // overflow either.
        score = INT32_MAX;
        lives = INT32_MAX;
        rocks[4] = rock;
        shatter_rock(4, INT32_MAX, INT32_MIN, 25);
        EXPECT_EQ(rocks[4].active, 0);
        for (int i = 0; i < ROCK_SLOTS; i++) {
            // Pieces exist only for sizes above 1, so size - 1 is never worked out for the
            // smallest integer.
            if (rocks[i].active != 0) {
                EXPECT_EQ(rocks[i].size, rock.size - 1);
            }
        }
    }
    // A size of 0 has no speed range: the spark speed is the carried part alone.
    clear_world();
    harness::place_rock(0, 30, 40, 0);
    rocks[0].vx = 7;
    shatter_rock(0, 2, -6, 1);
    // The carried part is a third of the summed speeds: (7 + 2) / 3 = 3 and (0 - 6) / 3 = -2.
    EXPECT_EQ(sparks[0].vx, 3);
    EXPECT_EQ(sparks[0].vy, -2);

    shatter_rock(-1, 0, 0, 1);
    shatter_rock(ROCK_SLOTS, 0, 0, 1);
    // Spark 0 is still alive, so a spark from either bad call would have taken slot 1.
    EXPECT_EQ(sparks[1].life, 0) << "an index outside the table breaks nothing";
}
