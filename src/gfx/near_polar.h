// near_polar.h -- inside the graphics layer only: polar points in 32-bit arithmetic where the
// radius, the angles and the centre lie in the ranges the world keeps.
#ifndef ORBITSHARD_GFX_NEAR_POLAR_H
#define ORBITSHARD_GFX_NEAR_POLAR_H

#include <cstdint>

#include "base/trig.h"

namespace gfx_internal {

// The values the world keeps (radii of a few dozen pixels, the sum of two angles of 0..359,
// centres near the screen) by a wide margin: there every product and sum of a polar point fits
// 32 bits.
constexpr int32_t NEAR_RADIUS = (1 << 20) - 1;
constexpr int32_t NEAR_CENTRE = 1 << 30;
constexpr int32_t NEAR_OFFSET = 1 << 30;  // a multiple of 1024 above any such product

inline bool is_near_centre(int32_t cx, int32_t cy)
{
    return cx >= -NEAR_CENTRE && cx <= NEAR_CENTRE && cy >= -NEAR_CENTRE && cy <= NEAR_CENTRE;
}

inline bool is_near_polar(int32_t r, int64_t angle_sum, int32_t cx, int32_t cy)
{
    return angle_sum >= 0 && angle_sum < 2 * FULL_TURN && r >= -NEAR_RADIUS && r <= NEAR_RADIUS
        && is_near_centre(cx, cy);
}

// The arithmetic shift right by 10 of a product below 2^30 either way: the offset makes it
// positive, where the shift of the unsigned value is the same.
inline int32_t near_scaled_down(int32_t product)
{
    return static_cast<int32_t>(static_cast<uint32_t>(product + NEAR_OFFSET) >> TABLE_SHIFT)
        - (NEAR_OFFSET >> TABLE_SHIFT);
}

// polar_point where is_near_polar holds, in 32 bits.
inline void near_polar_point(int32_t r, int32_t angle_sum, int32_t cx, int32_t cy, int32_t &x,
                             int32_t &y)
{
    const int32_t step = (angle_sum < FULL_TURN ? angle_sum : angle_sum - FULL_TURN) >> STEP_SHIFT;
    x = cx + near_scaled_down(r * TURN.cosine[step]);
    // Rows grow downwards, so the sine is subtracted.
    y = cy - near_scaled_down(r * TURN.sine[step]);
}

} // namespace gfx_internal

#endif
