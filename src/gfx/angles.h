// angles.h -- integer trigonometry: the 8-degree cosine table, sine and cosine of a step, and the
// point at a radius and angle around a centre.
#ifndef ORBITSHARD_ANGLES_H
#define ORBITSHARD_ANGLES_H

#include <cstdint>

constexpr int STEP_SHIFT = 3;   // degrees >> 3 = 8-degree step
constexpr int TABLE_SHIFT = 10; // table values are scaled by 1024

constexpr int32_t STEPS_PER_TURN = 45;

// Cosine and sine x 1024 of an 8-degree step (degrees >> 3).
int32_t cos_step(int32_t step);
int32_t sin_step(int32_t step);

// The point at radius r in the 8-degree step of angle_sum (degrees, any value) around (cx, cy),
// y growing downwards. False when the point lies beyond the 32-bit range (it could never be
// drawn).
bool polar_point(int32_t r, int64_t angle_sum, int32_t cx, int32_t cy, int32_t &x, int32_t &y);

#endif
