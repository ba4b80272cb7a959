// icons.cpp -- draws the game's dart-shaped ship (the same four polar segments the game draws)
// flying up and to the right: as SVG lines for the desktop, and rasterised for the window icon and
// the page's icons.
#include "icons.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/ship_shape.h"
#include "fixed_point.h"

namespace media {

namespace {

// One segment of the ship: both ends as (radius, angle) around its centre.
struct ShipEdge {
    int from_radius;
    int from_angle;
    int to_radius;
    int to_angle;
    bool nose; // the two long edges meeting at the nose; the others form the notched rear
};

// The nose's edges are the long ones, which reach the ship's farthest point.
constexpr int32_t farthest_radius()
{
    int32_t farthest = 0;
    for (const PolarSegment &segment : SHIP_SHAPE) {
        farthest = std::max({farthest, segment.radius1, segment.radius2});
    }
    return farthest;
}

constexpr ShipEdge ship_edge(const PolarSegment &segment)
{
    return {segment.radius1, segment.angle1, segment.radius2, segment.angle2,
            std::max(segment.radius1, segment.radius2) == farthest_radius()};
}

// The game's own outline, so that the icon is the ship a player sees.
constexpr ShipEdge SHIP_EDGES[] = {ship_edge(SHIP_SHAPE[0]), ship_edge(SHIP_SHAPE[1]),
                                   ship_edge(SHIP_SHAPE[2]), ship_edge(SHIP_SHAPE[3])};
static_assert(sizeof SHIP_EDGES / sizeof SHIP_EDGES[0] == SHAPE_SEGMENTS, "every line of the ship");

constexpr int ICON_HEADING = 45; // degrees, nose up and to the right
constexpr Rgb NOSE_COLOUR = {128, 128, 255};
constexpr Rgb REAR_COLOUR = {0, 0, 192};
const char NOSE_HEX[] = "#8080ff";
const char REAR_HEX[] = "#0000c0";
const char GLOW_HEX[] = "#262a66"; // the nose colour at a fifth over the tile, mixed in advance

// The ship's extent for the heading above, in its own units: x -6 .. 8.49, y -8.49 .. 6.
constexpr int64_t SHIP_MIDDLE_X_Q16 = 81460;  // 1.243: the box's centre, right of the ship's
constexpr int64_t SHIP_MIDDLE_Y_Q16 = -81460; // and above it

constexpr int SVG_SIZE = 48;
constexpr int64_t SVG_SCALE_Q16 = 144179; // 2.2 pixels per ship unit
constexpr int64_t SVG_STROKE_HUNDREDTHS = 240;
constexpr int64_t SVG_GLOW_HUNDREDTHS = 620;

constexpr int64_t BITMAP_SCALE_Q16 = 111411;  // 1.7 pixels per ship unit

// The page's icons: the scalable picture's tile and ship, the ship at four fifths of its size there
// so that a launcher's round or rounded cut keeps all of it; four by four samples a pixel.
constexpr int APP_SHIP_NUMERATOR = 4;
constexpr int APP_SHIP_DENOMINATOR = 5;
constexpr int APP_SAMPLES = 4;
constexpr Rgb SPACE_INNER = {0x16, 0x1c, 0x44}; // the tile's gradient, as the SVG's
constexpr Rgb SPACE_OUTER = {0x03, 0x04, 0x0c};
constexpr int SPACE_CENTRE_X_PERCENT = 30;
constexpr int SPACE_CENTRE_Y_PERCENT = 25;
constexpr int SPACE_RADIUS_PERCENT = 85;
constexpr Rgb STAR_COLOUR = {0xd8, 0xdc, 0xff};
constexpr Rgb GLOW_COLOUR = {0x26, 0x2a, 0x66};
constexpr int64_t BITMAP_HALF_WIDTH_Q8 = 256; // lines two pixels wide

struct Point {
    int64_t x_q16;
    int64_t y_q16;
};

// An end of a segment in ship units (Q16), y growing downwards as on the screen.
Point ship_point(int radius, int angle)
{
    const uint32_t phase = degrees_to_phase(angle + ICON_HEADING);
    const int64_t cosine = round_shift(sine_q30(phase + (1u << 30)), Q30_BITS - Q16_BITS);
    const int64_t sine = round_shift(sine_q30(phase), Q30_BITS - Q16_BITS);
    return Point{radius * cosine, -radius * sine};
}

// A ship point placed on a picture `size` pixels wide at `scale_q16` pixels per unit.
Point placed(const Point &p, int size, int64_t scale_q16)
{
    const int64_t centre = int64_t{size} * Q16_ONE / 2;
    return Point{centre + round_shift((p.x_q16 - SHIP_MIDDLE_X_Q16) * scale_q16, Q16_BITS),
                 centre + round_shift((p.y_q16 - SHIP_MIDDLE_Y_Q16) * scale_q16, Q16_BITS)};
}

std::string decimal(int64_t value_q16)
{
    const int64_t hundredths = round_div(value_q16 * 100, Q16_ONE);
    const int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
    char text[32];
    snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "",
             static_cast<long long>(magnitude / 100), static_cast<long long>(magnitude % 100));
    return text;
}

std::string hundredths(int64_t value)
{
    return decimal(round_div(value * Q16_ONE, 100));
}

std::string svg_line(const ShipEdge &edge, const char *colour, int64_t width_hundredths)
{
    const Point from =
        placed(ship_point(edge.from_radius, edge.from_angle), SVG_SIZE, SVG_SCALE_Q16);
    const Point to = placed(ship_point(edge.to_radius, edge.to_angle), SVG_SIZE, SVG_SCALE_Q16);
    return "    <line x1=\"" + decimal(from.x_q16) + "\" y1=\"" + decimal(from.y_q16) + "\" x2=\"" +
           decimal(to.x_q16) + "\" y2=\"" + decimal(to.y_q16) + "\" stroke=\"" + colour +
           "\" stroke-width=\"" + hundredths(width_hundredths) + "\"/>\n";
}

// A few faint stars on the tile, in pixels.
struct TileStar {
    int x_tenths;
    int y_tenths;
    int radius_tenths;
    int opacity_percent;
};

const TileStar TILE_STARS[] = {
    {95, 120, 7, 80}, {385, 95, 6, 60}, {140, 360, 5, 50}, {330, 390, 7, 70}, {245, 70, 4, 45},
};

std::string tenths(int value)
{
    return hundredths(int64_t{value} * 10);
}

// Squared distance (in 1/256 pixel units) from point p to the segment a-b.
int64_t distance_squared_q8(int64_t px, int64_t py, const Point &a_q16, const Point &b_q16)
{
    const int64_t ax = round_shift(a_q16.x_q16, 8);
    const int64_t ay = round_shift(a_q16.y_q16, 8);
    const int64_t bx = round_shift(b_q16.x_q16, 8);
    const int64_t by = round_shift(b_q16.y_q16, 8);
    const int64_t dx = bx - ax;
    const int64_t dy = by - ay;
    const int64_t length_squared = dx * dx + dy * dy;
    int64_t t_q16 = 0;
    if (length_squared > 0) {
        t_q16 = clamp(round_div(((px - ax) * dx + (py - ay) * dy) * Q16_ONE, length_squared), 0,
                      Q16_ONE);
    }
    const int64_t cx = ax + round_shift(dx * t_q16, Q16_BITS);
    const int64_t cy = ay + round_shift(dy * t_q16, Q16_BITS);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy);
}

Rgb mix(const Rgb &under, const Rgb &over, int64_t over_q16)
{
    auto channel = [over_q16](int a, int b) {
        return static_cast<uint8_t>(a + round_shift((b - a) * over_q16, Q16_BITS));
    };
    return Rgb{channel(under.red, over.red), channel(under.green, over.green),
               channel(under.blue, over.blue)};
}

// The tile's radial gradient at a pixel's centre.
Rgb space_at(int x, int y, int size)
{
    const int64_t dx = (int64_t{x} * 200 + 100) - int64_t{size} * SPACE_CENTRE_X_PERCENT * 2;
    const int64_t dy = (int64_t{y} * 200 + 100) - int64_t{size} * SPACE_CENTRE_Y_PERCENT * 2;
    const int64_t radius = int64_t{size} * SPACE_RADIUS_PERCENT * 2;
    const int64_t t_q16 =
        std::min<int64_t>(Q16_ONE, round_div(integer_sqrt(dx * dx + dy * dy) * Q16_ONE, radius));
    return mix(SPACE_INNER, SPACE_OUTER, t_q16);
}

} // namespace

std::string icon_svg()
{
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" viewBox=\"0 0 48 "
        "48\">\n"
        "  <title>Orbitshard</title>\n"
        "  <defs>\n"
        "    <radialGradient id=\"space\" cx=\"30%\" cy=\"25%\" r=\"85%\">\n"
        "      <stop offset=\"0\" stop-color=\"#161c44\"/>\n"
        "      <stop offset=\"1\" stop-color=\"#03040c\"/>\n"
        "    </radialGradient>\n"
        "  </defs>\n"
        "  <rect x=\"1\" y=\"1\" width=\"46\" height=\"46\" rx=\"10\" fill=\"url(#space) #0b0e24\" "
        "stroke=\"#2b3270\" stroke-width=\"1\"/>\n";
    for (const TileStar &star : TILE_STARS) {
        svg += "  <circle cx=\"" + tenths(star.x_tenths) + "\" cy=\"" + tenths(star.y_tenths) +
               "\" r=\"" + tenths(star.radius_tenths) + "\" fill=\"#d8dcff\" fill-opacity=\"" +
               hundredths(star.opacity_percent) + "\"/>\n";
    }
    svg += "  <g stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const ShipEdge &edge : SHIP_EDGES) {
        svg += svg_line(edge, GLOW_HEX, SVG_GLOW_HUNDREDTHS);
    }
    for (const bool nose : {false, true}) {
        for (const ShipEdge &edge : SHIP_EDGES) {
            if (edge.nose == nose) {
                svg += svg_line(edge, nose ? NOSE_HEX : REAR_HEX, SVG_STROKE_HUNDREDTHS);
            }
        }
    }
    svg += "  </g>\n</svg>\n";
    return svg;
}

Image window_icon()
{
    Image image(WINDOW_ICON_SIZE, WINDOW_ICON_SIZE);
    const int64_t limit = BITMAP_HALF_WIDTH_Q8 * BITMAP_HALF_WIDTH_Q8;
    for (int y = 0; y < WINDOW_ICON_SIZE; y++) {
        for (int x = 0; x < WINDOW_ICON_SIZE; x++) {
            const int64_t px = int64_t{x} * 256 + 128;
            const int64_t py = int64_t{y} * 256 + 128;
            // The rear first, so that the nose edges are drawn over it where they meet.
            for (const bool nose : {false, true}) {
                for (const ShipEdge &edge : SHIP_EDGES) {
                    if (edge.nose != nose) {
                        continue;
                    }
                    const Point from = placed(ship_point(edge.from_radius, edge.from_angle),
                                              WINDOW_ICON_SIZE, BITMAP_SCALE_Q16);
                    const Point to = placed(ship_point(edge.to_radius, edge.to_angle),
                                            WINDOW_ICON_SIZE, BITMAP_SCALE_Q16);
                    if (distance_squared_q8(px, py, from, to) <= limit) {
                        image.at(x, y) = nose ? NOSE_COLOUR : REAR_COLOUR;
                    }
                }
            }
        }
    }
    return image;
}

Image app_icon(int size)
{
    Image image(size, size);
    const int64_t scale_q16 =
        round_div(int64_t{size} * SVG_SCALE_Q16 * APP_SHIP_NUMERATOR,
                  int64_t{SVG_SIZE} * APP_SHIP_DENOMINATOR);
    // Half a line's width in 1/256 pixel, as the scalable picture's strokes scaled with the ship.
    auto half_width_q8 = [size](int64_t width_hundredths) {
        return round_div(width_hundredths * 256 * size * APP_SHIP_NUMERATOR,
                         int64_t{2} * 100 * SVG_SIZE * APP_SHIP_DENOMINATOR);
    };
    const int64_t stroke_q8 = half_width_q8(SVG_STROKE_HUNDREDTHS);
    const int64_t glow_q8 = half_width_q8(SVG_GLOW_HUNDREDTHS);
    struct Line {
        Point from, to;
        int64_t limit;
        Rgb colour;
    };
    // The glow under every edge, then the rear, then the nose over it.
    std::vector<Line> lines;
    for (const int layer : {0, 1, 2}) {
        for (const ShipEdge &edge : SHIP_EDGES) {
            if (layer > 0 && edge.nose != (layer == 2)) {
                continue;
            }
            const int64_t half = layer == 0 ? glow_q8 : stroke_q8;
            lines.push_back({placed(ship_point(edge.from_radius, edge.from_angle), size, scale_q16),
                             placed(ship_point(edge.to_radius, edge.to_angle), size, scale_q16),
                             half * half,
                             layer == 0 ? GLOW_COLOUR : edge.nose ? NOSE_COLOUR : REAR_COLOUR});
        }
    }
    const int64_t step_q8 = 256 / APP_SAMPLES;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const Rgb space = space_at(x, y, size);
            int64_t sum[3] = {0, 0, 0};
            for (int sy = 0; sy < APP_SAMPLES; sy++) {
                for (int sx = 0; sx < APP_SAMPLES; sx++) {
                    const int64_t px = int64_t{x} * 256 + sx * step_q8 + step_q8 / 2;
                    const int64_t py = int64_t{y} * 256 + sy * step_q8 + step_q8 / 2;
                    Rgb colour = space;
                    for (const TileStar &star : TILE_STARS) {
                        // Tenths of the scalable picture's pixels, in 1/256 of this one's.
                        const int64_t cx = round_div(int64_t{star.x_tenths} * 256 * size, 480);
                        const int64_t cy = round_div(int64_t{star.y_tenths} * 256 * size, 480);
                        const int64_t r = round_div(int64_t{star.radius_tenths} * 256 * size, 480);
                        if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r) {
                            colour = mix(colour, STAR_COLOUR,
                                         round_div(int64_t{star.opacity_percent} * Q16_ONE, 100));
                        }
                    }
                    for (const Line &line : lines) {
                        if (distance_squared_q8(px, py, line.from, line.to) <= line.limit) {
                            colour = line.colour;
                        }
                    }
                    sum[0] += colour.red;
                    sum[1] += colour.green;
                    sum[2] += colour.blue;
                }
            }
            const int64_t samples = APP_SAMPLES * APP_SAMPLES;
            image.at(x, y) = Rgb{static_cast<uint8_t>(round_div(sum[0], samples)),
                                 static_cast<uint8_t>(round_div(sum[1], samples)),
                                 static_cast<uint8_t>(round_div(sum[2], samples))};
        }
    }
    return image;
}

} // namespace media
