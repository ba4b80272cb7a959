// angles.h -- the point at a radius and angle around a centre, on the 8-degree steps of
// base/trig.h.
#ifndef ORBITSHARD_ANGLES_H
#define ORBITSHARD_ANGLES_H

#include <cstdint>

// The point at radius r in the 8-degree step of angle_sum (degrees, any value) around (cx, cy),
// y growing downwards. False when the point lies beyond the 32-bit range (it could never be
// drawn).
bool polar_point(int32_t r, int64_t angle_sum, int32_t cx, int32_t cy, int32_t &x, int32_t &y);

#endif
