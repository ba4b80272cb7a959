// world_states.cpp -- builds the measured play situations from the game's own spawning rules.
#include "world_states.h"

#include <cstdio>
#include <cstdlib>

#include "world/rules.h"
#include "world/world.h"

namespace {

constexpr unsigned WORLD_SEED = 1234;
constexpr int DRAW_FRAME = 1;
constexpr int BANNER_SHOWN_FRAMES = 2 * BANNER_FRAMES;

constexpr int32_t LARGEST_ROCK = 4;
constexpr int ROCK_COLUMNS = 5;
constexpr int ROCK_ROWS = 3;
constexpr int32_t ROCK_PITCH_X = 64;  // a size-4 rock reaches 28 pixels from its centre
constexpr int32_t ROCK_PITCH_Y = 80;
constexpr int32_t FIRST_ROCK_X = 32;
constexpr int32_t FIRST_ROCK_Y = 40;
// The gaps between the rock rows, where nothing collides: 40 rows from every rock centre.
constexpr int32_t UPPER_GAP_Y = 80;
constexpr int32_t LOWER_GAP_Y = 160;
constexpr int32_t BUSY_SCORE = 123450;
constexpr int32_t BUSY_LEVEL = 10;
constexpr int32_t PIXEL = 1 << SHIP_UNIT_SHIFT;

// A new game played without input until its banner is gone: the shots cleared by the new
// level are past drawing, and the rocks have drifted and turned.
void level_one_after_banner()
{
    new_game();
    for (int frame = 1; frame <= BANNER_SHOWN_FRAMES; frame++) {
        update_world(frame);
    }
    banner_timer = 0;
}

// Rocks on a grid that keeps every outline on the screen, clear of the ship and of the gaps the
// shots fly along, so the update finds no collision and the frame draws every edge.
void build_busy()
{
    level_one_after_banner();
    for (Rock &rock : rocks) {
        rock.active = 0;
    }
    for (int row = 0; row < ROCK_ROWS; row++) {
        for (int column = 0; column < ROCK_COLUMNS; column++) {
            const int32_t vx = column % 2 == 0 ? 4 : -4;
            const int32_t vy = row - 1;
            spawn_rock(FIRST_ROCK_X + column * ROCK_PITCH_X, FIRST_ROCK_Y + row * ROCK_PITCH_Y,
                       vx, vy, LARGEST_ROCK);
        }
    }
    // Between the top two rows, where no rock can reach it.
    ship_x = 160 * PIXEL;
    ship_y = UPPER_GAP_Y * PIXEL;
    ship_heading = 2;
    ship_vx = 6;
    fire_shot(60, UPPER_GAP_Y, 2, 0, 0);
    fire_shot(250, LOWER_GAP_Y, 178, 0, 0);
    fire_shot(100, LOWER_GAP_Y, 2, 0, 0);
    for (int i = 0; i < SPARK_SLOTS; i++) {
        spawn_spark(10 + 12 * i, i % 2 == 0 ? UPPER_GAP_Y + 12 : LOWER_GAP_Y - 12, i % 7 - 3,
                    i % 5 - 2);
    }
    score = BUSY_SCORE;
    level = BUSY_LEVEL;
    lives = START_LIVES;
    snprintf(banner_text, sizeof banner_text, "LEVEL %d", static_cast<int>(level));
    banner_timer = BANNER_FRAMES;
}

// The last ship has just been lost over a level-1 field: the countdown starts at its longest,
// which is also the scale of the GAME OVER text.
void build_game_over()
{
    level_one_after_banner();
    score = 4200;
    lives = 0;
    ship_active = 0;
    respawn_timer = GAME_OVER_FRAMES;
}

} // namespace

const char *situation_name(Situation situation)
{
    switch (situation) {
    case Situation::LEVEL_ONE:
        return "level1";
    case Situation::BUSY:
        return "busy";
    case Situation::GAME_OVER:
        return "gameover";
    }
    return "?";
}

BenchWorld build_world(Situation situation)
{
    srand(WORLD_SEED);
    switch (situation) {
    case Situation::LEVEL_ONE:
        level_one_after_banner();
        break;
    case Situation::BUSY:
        build_busy();
        break;
    case Situation::GAME_OVER:
        build_game_over();
        break;
    }
    BenchWorld bench;
    bench.world = take_world();
    bench.frame_counter = DRAW_FRAME;
    bench.thrust_held = situation == Situation::BUSY ? 1 : 0;
    srand(WORLD_SEED);
    return bench;
}

void restore_bench_world(const BenchWorld &bench)
{
    restore_world(bench.world);
    srand(WORLD_SEED);
}
