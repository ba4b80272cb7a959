// rock_outline.cpp -- a rock as six grey edges, each shaded by its start vertex's direction.
#include <cstdint>

#include "game/int_math.h"
#include "gfx/angles.h"
#include "gfx/gfx_internal.h"

namespace {

constexpr int32_t FULL_RADIUS = 7;    // radius units of a vertex with no inset
constexpr int32_t SHADE_PERIOD = 180; // a direction and its opposite shade alike
constexpr int32_t SHADE_FULL = 255;
constexpr int32_t SHADE_RISE = 120;   // degrees from black to white; greys above 255 clamp

// Sizes and insets this far either way keep a radius within 32 bits.
constexpr int32_t NEAR_FACTOR = 1 << 15;

// The world's headings and angles, and sizes and insets by a wide margin: the vertex and its
// grey can be worked out in 32 bits, the direction being 0..718.
bool is_near(int32_t size, int32_t heading, const OutlinePoint &point)
{
    return size >= -NEAR_FACTOR && size <= NEAR_FACTOR && point.inset >= -NEAR_FACTOR
        && point.inset <= NEAR_FACTOR && heading >= 0 && heading < FULL_TURN
        && point.angle >= 0 && point.angle < FULL_TURN;
}

} // namespace

void draw_rock(int32_t size, int32_t x, int32_t y, int32_t heading,
               const OutlinePoint outline[OUTLINE_POINTS])
{
    // Each vertex is worked out once for the edge it starts and the edge it ends; the values
    // are the same either way.
    int32_t vx[OUTLINE_POINTS];
    int32_t vy[OUTLINE_POINTS];
    bool placed[OUTLINE_POINTS];
    Colour shade[OUTLINE_POINTS];
    for (int k = 0; k < OUTLINE_POINTS; k++) {
        const OutlinePoint &point = outline[k];
        int32_t grey;
        if (is_near(size, heading, point)) {
            const int32_t direction = heading + point.angle;
            placed[k] = polar_point((FULL_RADIUS - point.inset) * size, direction, x, y, vx[k],
                                    vy[k]);
            grey = direction % SHADE_PERIOD * SHADE_FULL / SHADE_RISE;
        } else {
            // Wide arithmetic, so that no field value can overflow; a vertex outside the 32-bit
            // range leaves out the two edges that meet at it.
            const int64_t radius = (int64_t{FULL_RADIUS} - point.inset) * size;
            const int64_t direction = static_cast<int64_t>(heading) + point.angle;
            placed[k] = radius >= INT32_MIN && radius <= INT32_MAX
                && polar_point(static_cast<int32_t>(radius), direction, x, y, vx[k], vy[k]);
            const int64_t turned = floor_mod(direction, SHADE_PERIOD);
            grey = static_cast<int32_t>(turned * SHADE_FULL / SHADE_RISE);
        }
        shade[k] = make_colour(grey, grey, grey);
    }
    for (int k = 0; k < OUTLINE_POINTS; k++) {
        const int j = (k + 1) % OUTLINE_POINTS;
        if (placed[k] && placed[j]) {
            draw_wrapped_line(vx[k], vy[k], vx[j], vy[j], shade[k]);
        }
    }
}
