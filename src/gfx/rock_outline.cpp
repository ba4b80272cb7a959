// rock_outline.cpp -- a rock as six grey edges, each shaded by its start vertex's direction.
#include <cstdint>

#include "base/int_math.h"
#include "base/trig.h"
#include "gfx/angles.h"
#include "gfx/gfx.h"
#include "gfx/near_polar.h"

namespace {

constexpr int32_t SHADE_PERIOD = 180; // a direction and its opposite shade alike
constexpr int32_t SHADE_FULL = 255;
constexpr int32_t SHADE_RISE = 120;   // degrees from black to white; greys above 255 clamp

// Sizes and insets this far either way keep every radius a near one.
constexpr int32_t NEAR_FACTOR = 1 << 7;
static_assert((NEAR_FACTOR + ROCK_RADIUS_PER_SIZE) * NEAR_FACTOR <= gfx_internal::NEAR_RADIUS,
              "a near rock's radii are near ones");

// The world's headings, sizes by a wide margin and centres near the screen: every vertex whose
// own inset and angle are near ones too is worked out in 32 bits.
bool is_near_rock(int32_t size, int32_t x, int32_t y, int32_t heading)
{
    return size >= -NEAR_FACTOR && size <= NEAR_FACTOR && heading >= 0 && heading < FULL_TURN
        && gfx_internal::is_near_centre(x, y);
}

// The grey of every direction a near vertex can have, heading plus angle (0..718), worked out
// once: per vertex the remainder and the scaling cost more than the rest of its shading.
struct NearGreys {
    int32_t by_direction[2 * FULL_TURN - 1];
};

constexpr NearGreys near_greys()
{
    NearGreys greys{};
    for (int32_t direction = 0; direction < 2 * FULL_TURN - 1; direction++) {
        greys.by_direction[direction] = direction % SHADE_PERIOD * SHADE_FULL / SHADE_RISE;
    }
    return greys;
}

constexpr NearGreys NEAR_GREYS = near_greys();

bool is_near_vertex(const OutlinePoint &point)
{
    return point.inset >= -NEAR_FACTOR && point.inset <= NEAR_FACTOR && point.angle >= 0
        && point.angle < FULL_TURN;
}

} // namespace

void draw_rock(int32_t size, int32_t x, int32_t y, int32_t heading,
               const OutlinePoint outline[OUTLINE_POINTS])
{
    // Each vertex is worked out once for the edge it starts and the edge it ends; the values
    // are the same either way.
    // A vertex left out is never drawn, but it is copied into the edges below.
    int32_t vx[OUTLINE_POINTS] = {};
    int32_t vy[OUTLINE_POINTS] = {};
    bool placed[OUTLINE_POINTS];
    Colour shade[OUTLINE_POINTS];
    const bool near_rock = is_near_rock(size, x, y, heading);
    for (int k = 0; k < OUTLINE_POINTS; k++) {
        const OutlinePoint &point = outline[k];
        int32_t grey;
        if (near_rock && is_near_vertex(point)) {
            // The direction is 0..718.
            const int32_t direction = heading + point.angle;
            gfx_internal::near_polar_point((ROCK_RADIUS_PER_SIZE - point.inset) * size, direction,
                                           x, y, vx[k], vy[k]);
            placed[k] = true;
            grey = NEAR_GREYS.by_direction[direction];
        } else {
            // Wide arithmetic, so that no field value can overflow; a vertex outside the 32-bit
            // range leaves out the two edges that meet at it.
            const int64_t radius = (int64_t{ROCK_RADIUS_PER_SIZE} - point.inset) * size;
            const int64_t direction = static_cast<int64_t>(heading) + point.angle;
            placed[k] = radius >= INT32_MIN && radius <= INT32_MAX
                && polar_point(static_cast<int32_t>(radius), direction, x, y, vx[k], vy[k]);
            const int64_t turned = floor_mod(direction, SHADE_PERIOD);
            grey = static_cast<int32_t>(turned * SHADE_FULL / SHADE_RISE);
        }
        shade[k] = make_colour(grey, grey, grey);
    }
    // Every edge is built at its own place and only a rock with a vertex left out is compacted:
    // building only the placed edges in one loop costs about 550 instructions more a busy frame.
    Segment edges[OUTLINE_POINTS];
    bool all_placed = true;
    for (int k = 0; k < OUTLINE_POINTS; k++) {
        const int j = (k + 1) % OUTLINE_POINTS;
        edges[k] = {vx[k], vy[k], vx[j], vy[j], shade[k]};
        all_placed = all_placed && placed[k];
    }
    int count = OUTLINE_POINTS;
    if (!all_placed) {
        // Only the edges with both ends placed, in their order.
        count = 0;
        for (int k = 0; k < OUTLINE_POINTS; k++) {
            if (placed[k] && placed[(k + 1) % OUTLINE_POINTS]) {
                edges[count] = edges[k];
                count++;
            }
        }
    }
    draw_wrapped_segments(edges, count);
}
