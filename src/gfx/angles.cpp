// angles.cpp -- polar points and polar segments.
#include <cstdint>

#include "gfx/angles.h"

#include "base/int_math.h"
#include "base/trig.h"
#include "gfx/gfx.h"
#include "gfx/near_polar.h"

namespace {

constexpr int64_t TABLE_SCALE = int64_t{1} << TABLE_SHIFT;

// An arithmetic shift right by 10 (division by 1024 rounding toward minus infinity) of a
// product of a 32-bit radius and a table value. The offset, a multiple of 1024 larger than any
// such product, makes the dividend positive, where division truncates the same way.
constexpr int64_t SHIFT_OFFSET = int64_t{1} << 50;

int64_t scaled_down(int64_t product)
{
    return (product + SHIFT_OFFSET) / TABLE_SCALE - SHIFT_OFFSET / TABLE_SCALE;
}

} // namespace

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
