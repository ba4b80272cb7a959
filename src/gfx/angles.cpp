// angles.cpp -- the 8-degree cosine table, the folded sine and cosine, and polar segments.
#include <cstdint>

#include "gfx/angles.h"

#include "game/int_math.h"
#include "gfx/gfx_internal.h"

using gfx_internal::TURN;
using gfx_internal::TurnTable;

namespace {

// Cosines x 1024 for the 8-degree steps 0..11: the game's own values, entries 10 and 11
// included; never computed.
constexpr int COS_TABLE_SIZE = 12;
constexpr int32_t COS_TABLE[COS_TABLE_SIZE] = {
    1024, 1014, 984, 935, 868, 784, 685, 572, 448, 316, 117, 0,
};

// The folding treats a quarter turn as 11 steps, which is what gives the doubled zeros.
constexpr int32_t QUARTER_STEPS = 11;
constexpr int32_t HALF_STEPS = 22;
constexpr int32_t THREE_QUARTER_STEPS = 33;
constexpr int64_t TABLE_SCALE = int64_t{1} << TABLE_SHIFT;

constexpr int32_t folded_cosine(int32_t b)
{
    if (b <= QUARTER_STEPS) {
        return COS_TABLE[b];
    }
    if (b <= HALF_STEPS) {
        return -COS_TABLE[HALF_STEPS - b];
    }
    if (b <= THREE_QUARTER_STEPS) {
        return -COS_TABLE[b - HALF_STEPS];
    }
    return COS_TABLE[STEPS_PER_TURN - b];
}

constexpr TurnTable fold_turn()
{
    TurnTable table{};
    for (int32_t b = 0; b < STEPS_PER_TURN; b++) {
        table.cosine[b] = folded_cosine(b);
        table.sine[b] = -folded_cosine((b + QUARTER_STEPS) % STEPS_PER_TURN);
    }
    return table;
}

} // namespace

const TurnTable gfx_internal::TURN = fold_turn();

namespace {

// Steps repeat every turn; negative ones are reduced into the same 0..44 so that nothing can
// index outside the table.
int32_t step_in_turn(int32_t step)
{
    return static_cast<int32_t>(floor_mod(step, STEPS_PER_TURN));
}

// An arithmetic shift right by 10 (division by 1024 rounding toward minus infinity) of a
// product of a 32-bit radius and a table value. The offset, a multiple of 1024 larger than any
// such product, makes the dividend positive, where division truncates the same way.
constexpr int64_t SHIFT_OFFSET = int64_t{1} << 50;

int64_t scaled_down(int64_t product)
{
    return (product + SHIFT_OFFSET) / TABLE_SCALE - SHIFT_OFFSET / TABLE_SCALE;
}

} // namespace

int32_t cos_step(int32_t step)
{
    return TURN.cosine[step_in_turn(step)];
}

int32_t sin_step(int32_t step)
{
    return TURN.sine[step_in_turn(step)];
}

bool polar_point(int32_t r, int64_t angle_sum, int32_t cx, int32_t cy, int32_t &x, int32_t &y)
{
    if (gfx_internal::is_near_polar(r, angle_sum, cx, cy)) {
        gfx_internal::near_polar_point(r, static_cast<int32_t>(angle_sum), cx, cy, x, y);
        return true;
    }
    // A whole number of turns leaves the step's place in the turn as it is (360 = 45 x 8), and
    // the reduced sum is never negative.
    const int64_t degrees = floor_mod(angle_sum, FULL_TURN);
    const int32_t step = static_cast<int32_t>(degrees >> STEP_SHIFT);
    const int64_t px = cx + scaled_down(static_cast<int64_t>(r) * TURN.cosine[step]);
    // Rows grow downwards, so the sine is subtracted.
    const int64_t py = cy - scaled_down(static_cast<int64_t>(r) * TURN.sine[step]);
    if (!fits_32_bits(px) || !fits_32_bits(py)) {
        return false;
    }
    x = static_cast<int32_t>(px);
    y = static_cast<int32_t>(py);
    return true;
}

void draw_polar_segment(int32_t radius1, int32_t angle1, int32_t radius2, int32_t angle2,
                        Colour colour, int32_t cx, int32_t cy, int32_t heading)
{
    const int64_t sum1 = static_cast<int64_t>(angle1) + heading;
    const int64_t sum2 = static_cast<int64_t>(angle2) + heading;
    int32_t x1, y1, x2, y2;
    if (!polar_point(radius1, sum1, cx, cy, x1, y1)
        || !polar_point(radius2, sum2, cx, cy, x2, y2)) {
        return;
    }
    draw_wrapped_line(x1, y1, x2, y2, colour);
}
