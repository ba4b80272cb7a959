// scoring.cpp -- points with the extra-life rule, and breaking a hit rock into pieces and sparks.
#include <cstdio>
#include <cstdlib>

#include "base/int_math.h"
#include "platform/sound.h"
#include "world/rules.h"
#include "world/world.h"

namespace {

constexpr int32_t SPARK_SPREAD = 14; // spark start offsets run 0..13 from the rock's corner

// The effect for a rock of size n is the effect with value n; a size outside 1..4 (only a damaged
// saved game holds one) sounds as the nearest real size.
EffectId rock_effect(int32_t size)
{
    if (size <= ROCK_SIZE_MIN) {
        return ROCK_1;
    }
    if (size >= ROCK_SIZE_MAX) {
        return ROCK_4;
    }
    return static_cast<EffectId>(ROCK_1 + (size - ROCK_SIZE_MIN));
}

// A size of -1 would divide by zero; such a rock scores nothing.
constexpr int32_t rock_points(int64_t size)
{
    const int64_t divisor = size + 1;
    return divisor != 0 ? static_cast<int32_t>(ROCK_POINTS / divisor) : 0;
}

// The saved game's score limit and the world checkers' points a frame build on ROCK_POINTS_MAX,
// so a change of the points formula must keep every size within it.
constexpr bool every_size_within_points_max()
{
    for (int32_t size = ROCK_SIZE_MIN; size <= ROCK_SIZE_MAX; size++) {
        if (rock_points(size) > ROCK_POINTS_MAX) {
            return false;
        }
    }
    return true;
}
static_assert(every_size_within_points_max(), "a rock size scores more than ROCK_POINTS_MAX");

} // namespace

void award_points(int32_t points)
{
    const int64_t total = static_cast<int64_t>(score) + points;
    if (score / EXTRA_LIFE_POINTS < total / EXTRA_LIFE_POINTS) {
        lives = saturating_add(lives, 1);
        snprintf(banner_text, sizeof banner_text, "%s", EXTRA_LIFE_BANNER);
        banner_timer = BANNER_FRAMES;
        play_effect(EXTRA_LIFE);
    }
    score = saturate_to_int32(total);
}

void shatter_rock(int index, int32_t hit_vx, int32_t hit_vy, int32_t spark_count)
{
    if (index < 0 || index >= ROCK_SLOTS) {
        return;
    }
    Rock &rock = rocks[index];
    const int64_t size = rock.size;

    award_points(rock_points(size));

    const int64_t vx = static_cast<int64_t>(hit_vx) + rock.vx;
    const int64_t vy = static_cast<int64_t>(hit_vy) + rock.vy;
    if (rock.size > ROCK_SIZE_MIN) {
        // The rock is still active here, so neither piece can take its slot.
        spawn_rock(rock.x, rock.y, wrap_to_int32(vx / 2), wrap_to_int32(vy), rock.size - 1);
        spawn_rock(rock.x, rock.y, wrap_to_int32(vx), wrap_to_int32(vy / 2), rock.size - 1);
    }
    rock.active = 0;
    play_effect(rock_effect(rock.size));

    const int64_t corner_x = rock.x - ROCK_RADIUS_PER_SIZE * size;
    const int64_t corner_y = rock.y - ROCK_RADIUS_PER_SIZE * size;
    // A size of 0 leaves no range to draw a spark speed from: the draw is made and counts as 0.
    const int64_t speed_range = 3 * size;
    for (int32_t i = 0; i < spark_count; i++) {
        const int64_t sx = corner_x + rand() % SPARK_SPREAD;
        const int64_t sy = corner_y + rand() % SPARK_SPREAD;
        const int draw_vx = rand();
        const int64_t svx = (speed_range != 0 ? draw_vx % speed_range : 0) - size + vx / 3;
        const int draw_vy = rand();
        const int64_t svy = (speed_range != 0 ? draw_vy % speed_range : 0) - size + vy / 3;
        spawn_spark(wrap_to_int32(sx), wrap_to_int32(sy), wrap_to_int32(svx), wrap_to_int32(svy));
    }
}
