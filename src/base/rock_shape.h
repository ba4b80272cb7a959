// rock_shape.h -- a rock's outline as the world keeps it and the drawing reads it: six vertices,
// each pulled in from the full radius, which scales with the rock's size.
#ifndef ORBITSHARD_ROCK_SHAPE_H
#define ORBITSHARD_ROCK_SHAPE_H

#include <cstdint>

// A rock of size n reaches 7n pixels from its centre: the outline's vertices with no inset,
// the hit box's half-width, and the corner its sparks start from.
constexpr int32_t ROCK_RADIUS_PER_SIZE = 7;

constexpr int OUTLINE_POINTS = 6;

// A world record (the saved game stores its fields in this order and width).
struct OutlinePoint {
    int32_t inset;  // vertex pulled in from the full radius, 0..2
    int32_t angle;  // vertex direction before the rock's heading, degrees
};

#endif
