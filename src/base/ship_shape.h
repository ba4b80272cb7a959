// ship_shape.h -- the ship's dart as a play frame draws it and the desktop icons show it: four
// lines, each between two (radius, angle) ends around the ship's centre.
#ifndef ORBITSHARD_SHIP_SHAPE_H
#define ORBITSHARD_SHIP_SHAPE_H

#include <cstdint>

// One line of a figure: two (radius, angle) ends around its centre; angle 0 is the nose.
struct PolarSegment {
    int32_t radius1, angle1, radius2, angle2;
};

constexpr int SHAPE_SEGMENTS = 4;

// The nose's two long edges and the notched rear between them.
constexpr PolarSegment SHIP_SHAPE[SHAPE_SEGMENTS] = {
    {12, 0, 6, 135},
    {6, 135, 0, 0},
    {0, 0, 6, 225},
    {6, 225, 12, 0},
};

#endif
