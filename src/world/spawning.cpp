// spawning.cpp -- starting games and levels, and placing rocks, sparks and shots in free slots.
#include <cstdio>
#include <cstdlib>

#include "base/int_math.h"
#include "base/screen_size.h"
#include "base/trig.h"
#include "platform/sound.h"
#include "world/rules.h"
#include "world/world.h"

namespace {

constexpr int32_t BAND_HEIGHT = 40;        // level rocks start in the top or bottom 40 rows
constexpr int32_t BANDS = 2;
constexpr int32_t BOTTOM_BAND_OFFSET = 200;
constexpr int32_t LEVEL_SPEEDS_X = 9;      // vx = (rand % 9) x 4 - 16: -16..16 in steps of 4
constexpr int32_t LEVEL_SPEED_STEP_X = 4;
constexpr int32_t LEVEL_SLOWEST_X = -16;
constexpr int32_t LEVEL_SPEEDS_Y = 9;      // vy = rand % 9 - 4: -4..4
constexpr int32_t LEVEL_SLOWEST_Y = -4;
constexpr int32_t LEVEL_SIZES = 3;         // size = rand % 3 + 2: 2..4
constexpr int32_t LEVEL_SMALLEST = 2;
constexpr int32_t REDRAW_SPEEDS = 3;       // a zero vx is redrawn as rand % 3 - 1
constexpr int32_t REDRAW_SLOWEST = -1;

constexpr int32_t SHOT_SPEED = 5;          // pixels per frame at full table value

} // namespace

void new_game()
{
    send_ship_home();
    lives = START_LIVES;
    level = 1;
    score = 0;
    start_level();
}

void send_ship_home()
{
    ship_heading = SHIP_HOME_HEADING;
    ship_x = SHIP_HOME_X;
    ship_y = SHIP_HOME_Y;
    ship_vx = 0;
    ship_vy = 0;
    respawn_timer = 0;
    ship_active = 1;
}

void start_level()
{
    for (Shot &shot : shots) {
        shot.life = 0;
    }
    for (Rock &rock : rocks) {
        rock.active = 0;
    }
    for (Spark &spark : sparks) {
        spark.life = 0;
    }
    // i <= level is i < level + 1 without the overflow at the largest level.
    for (int32_t i = 0; i < MAX_LEVEL_ROCKS && i <= level; i++) {
        const int a = rand();
        const int b = rand();
        const int c = rand();
        const int d = rand();
        const int e = rand();
        const int f = rand();
        spawn_rock(a % SCREEN_WIDTH, b % BAND_HEIGHT + (c % BANDS) * BOTTOM_BAND_OFFSET,
                   (d % LEVEL_SPEEDS_X) * LEVEL_SPEED_STEP_X + LEVEL_SLOWEST_X,
                   e % LEVEL_SPEEDS_Y + LEVEL_SLOWEST_Y, f % LEVEL_SIZES + LEVEL_SMALLEST);
    }
    snprintf(banner_text, sizeof banner_text, LEVEL_BANNER, static_cast<int>(level));
    banner_timer = BANNER_FRAMES;
}

void spawn_rock(int32_t x, int32_t y, int32_t vx, int32_t vy, int32_t size)
{
    int slot = -1;
    for (int i = 0; i < ROCK_SLOTS; i++) {
        if (rocks[i].active == 0) {
            slot = i;
            break;
        }
    }
    // A rock never stands still across: a zero is redrawn as -1 or +1, slot or no slot.
    while (vx == 0) {
        vx = rand() % REDRAW_SPEEDS + REDRAW_SLOWEST;
    }
    if (slot < 0) {
        return;
    }
    Rock &rock = rocks[slot];
    rock.active = 1;
    rock.x = x;
    rock.y = y;
    rock.vx = vx;
    rock.vy = vy;
    rock.heading = rand() % FULL_TURN;
    rock.size = size;
    rock.spin = rand() % ROCK_SPINS + ROCK_SPIN_MIN;
    for (int k = 0; k < OUTLINE_POINTS; k++) {
        rock.outline[k].inset = rand() % OUTLINE_INSETS;
        rock.outline[k].angle = VERTEX_SPACING * k + rand() % VERTEX_SPREAD;
    }
}

void spawn_spark(int32_t x, int32_t y, int32_t vx, int32_t vy)
{
    for (Spark &spark : sparks) {
        if (spark.life <= 0) {
            spark.life = SPARK_LIFE;
            spark.x = x;
            spark.y = y;
            spark.vx = vx;
            spark.vy = vy;
            return;
        }
    }
}

void fire_shot(int32_t x, int32_t y, int32_t heading, int32_t base_vx, int32_t base_vy)
{
    for (Shot &shot : shots) {
        if (shot.life <= 0) {
            shot.life = SHOT_LIFE;
            shot.x = x;
            shot.y = y;
            const int32_t k = floor_shift(heading, STEP_SHIFT);
            shot.vx = floor_shift(base_vx, SHIP_UNIT_SHIFT)
                + floor_shift(cos_step(k) * SHOT_SPEED, TABLE_SHIFT);
            // Screen y grows downwards, so a positive sine sends the shot up.
            shot.vy = floor_shift(base_vy, SHIP_UNIT_SHIFT)
                - floor_shift(sin_step(k) * SHOT_SPEED, TABLE_SHIFT);
            play_effect(SHOT);
            return;
        }
    }
}
