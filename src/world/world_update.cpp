// world_update.cpp -- one step of the world: the ship, shots, rocks and sparks move and wrap,
// shots break rocks, a rock destroys the ship; and the level-clear rule.
#include <algorithm>

#include "base/int_math.h"
#include "base/screen_size.h"
#include "base/trig.h"
#include "platform/sound.h"
#include "world/rules.h"
#include "world/world.h"

namespace {

constexpr int ROCK_STEP_FRAMES = 4;   // rocks move on every fourth frame only
constexpr int64_t SHOT_REACH = 5;     // half the shot's box
constexpr int32_t SHIP_REACH = 12;    // half the ship's box, the same for every rock size
constexpr int32_t SHIP_HIT_SPARKS = 25;
constexpr int GAME_OVER_VOICES = 3;

// One correction by one span: a coordinate moving a span or more per frame is not brought back.
int32_t wrap_coordinate(int32_t value, int32_t span)
{
    if (value >= span) {
        return value - span;
    }
    if (value < 0) {
        return value + span;
    }
    return value;
}

// Compared as they are, without regard to wrap-around; edges count as a hit.
bool shot_meets_rock(const Shot &shot, const Rock &rock)
{
    const int64_t reach = int64_t{ROCK_RADIUS_PER_SIZE} * rock.size;
    return shot.x + SHOT_REACH >= rock.x - reach && shot.x - SHOT_REACH <= rock.x + reach &&
           shot.y + SHOT_REACH >= rock.y - reach && shot.y - SHOT_REACH <= rock.y + reach;
}

void move_ship()
{
    ship_x = wrap_coordinate(wrap_add(ship_x, ship_vx), SHIP_SPAN_X);
    ship_y = wrap_coordinate(wrap_add(ship_y, ship_vy), SHIP_SPAN_Y);
}

void move_shots()
{
    for (Shot &shot : shots) {
        if (shot.life < 0) {
            continue;
        }
        shot.x = wrap_coordinate(wrap_add(shot.x, shot.vx), SCREEN_WIDTH);
        shot.y = wrap_coordinate(wrap_add(shot.y, shot.vy), SCREEN_HEIGHT);
        shot.life -= 1;
        for (int j = 0; j < ROCK_SLOTS; j++) {
            if (shot.life > 0 && rocks[j].active != 0 && shot_meets_rock(shot, rocks[j])) {
                shot.life = 0;
                // Capped at what the spark slots can hold: only a damaged saved game asks more.
                const int64_t asked = 3 * static_cast<int64_t>(rocks[j].size);
                const int32_t spark_count =
                    saturate_to_int32(std::min<int64_t>(asked, SPARK_SLOTS));
                shatter_rock(j, shot.vx, shot.vy, spark_count);
            }
        }
    }
}

void destroy_ship(int rock_index)
{
    shatter_rock(rock_index, floor_shift(ship_vx, SHIP_UNIT_SHIFT),
                 floor_shift(ship_vy, SHIP_UNIT_SHIFT), SHIP_HIT_SPARKS);
    respawn_timer = RESPAWN_FRAMES;
    ship_active = 0;
    play_effect(SHIP_EXPLODE);
    stop_thrust_sound();
    lives = saturating_add(lives, -1);
    if (lives == 0) {
        for (int i = 0; i < GAME_OVER_VOICES; i++) {
            play_effect(GAME_OVER);
        }
        respawn_timer = GAME_OVER_FRAMES;
    }
}

int move_rocks(int frame_counter)
{
    int live_rocks = 0;
    const bool rock_step = frame_counter % ROCK_STEP_FRAMES == 0;
    const int32_t px = floor_shift(ship_x, SHIP_UNIT_SHIFT);
    const int32_t py = floor_shift(ship_y, SHIP_UNIT_SHIFT);
    for (int j = 0; j < ROCK_SLOTS; j++) {
        Rock &rock = rocks[j];
        if (rock.active == 0) {
            continue;
        }
        live_rocks++;
        if (rock_step) {
            rock.x = wrap_add(rock.x, rock.vx);
            rock.y = wrap_add(rock.y, rock.vy);
        }
        rock.x = wrap_coordinate(rock.x, SCREEN_WIDTH);
        rock.y = wrap_coordinate(rock.y, SCREEN_HEIGHT);
        rock.heading = wrap_add(rock.heading, rock.spin);
        if (rock.heading < 0) {
            rock.heading += FULL_TURN;
        } else if (rock.heading >= FULL_TURN) {
            rock.heading -= FULL_TURN;
        }
        if (px - SHIP_REACH <= rock.x && rock.x <= px + SHIP_REACH && py - SHIP_REACH <= rock.y &&
            rock.y <= py + SHIP_REACH && ship_active != 0) {
            destroy_ship(j);
        }
    }
    return live_rocks;
}

void move_sparks()
{
    for (Spark &spark : sparks) {
        if (spark.life <= 0) {
            continue;
        }
        spark.x = wrap_coordinate(wrap_add(spark.x, spark.vx), SCREEN_WIDTH);
        spark.y = wrap_coordinate(wrap_add(spark.y, spark.vy), SCREEN_HEIGHT);
        spark.life -= 1;
    }
}

} // namespace

int update_world(int frame_counter)
{
    move_ship();
    move_shots();
    const int live_rocks = move_rocks(frame_counter);
    move_sparks();
    return live_rocks;
}

void apply_level_clear(int live_rocks)
{
    if (live_rocks == 0) {
        level = saturating_add(level, 1);
        start_level();
    }
}
