// background.cpp -- paints the backdrop in 16.16 fixed point: sky, haze and stars, then the
// planet (bands with turbulence, the spot, light and limb darkening), then dithers every pixel
// onto the 5-6-5 grid of the game's 16-bit screen so that dark gradients do not band.
#include "background.h"

#include <algorithm>
#include <cstdint>

#include "fixed_point.h"
#include "random.h"
#include "synth.h"

namespace media {

namespace {

// Colours while painting: components in 1/256 steps of the 0..255 range.
struct Colour {
    int64_t red;
    int64_t green;
    int64_t blue;
};

struct Vector {
    int64_t x;
    int64_t y;
    int64_t z;
};

// --- The scene.
constexpr int PLANET_CENTRE_X = 236;
constexpr int PLANET_CENTRE_Y = 322;
constexpr int PLANET_RADIUS = 238;
constexpr Vector LIGHT_TOWARDS = {-56361, -18350, 27525}; // the sun, off to the left
constexpr Vector POLE = {13631, -44730, -47968};          // tilted away and to the side
constexpr int64_t PLANET_GAIN_Q16 = 33423;                // 0.51: the lit planet stays dim
constexpr int64_t PLANET_AMBIENT_Q16 = 1311;              // 0.02: the night side is just visible
constexpr int64_t LIMB_DARKENING_Q16 = 26214;             // 0.40
constexpr int64_t TERMINATOR_SOFTNESS_Q16 = 22938;        // 0.35: how far light wraps round
constexpr int HAZE_WIDTH_PIXELS = 3; // the lit atmosphere's glow beyond the limb
constexpr Colour HAZE_COLOUR = {18 * 256, 26 * 256, 46 * 256};
constexpr Colour SKY_COLOUR = {1 * 256, 2 * 256, 6 * 256};
constexpr Colour NEBULA_COLOUR = {30 * 256, 10 * 256, 44 * 256};
constexpr Colour NEBULA_EDGE_COLOUR = {6 * 256, 13 * 256, 34 * 256};
constexpr int STAR_COUNT = 430;
constexpr int BRIGHT_STAR_LEVEL = 150;
constexpr uint32_t STAR_SEED = 0x57A25EEDu;
constexpr uint32_t NEBULA_SEED = 0x4EB01Au;
constexpr uint32_t BAND_SEED = 0xBA4D5u;
constexpr uint32_t EDDY_SEED = 0xEDD1E5u;
constexpr uint32_t STREAK_SEED = 0x5713EA4u;
constexpr uint32_t STORM_SEED = 0x5B07u;

// A colour ramp: colours at rising positions (Q16), blended in between.
struct ColourStop {
    int64_t position_q16;
    Colour colour;
};

struct Ramp {
    const ColourStop *stops;
    size_t count;
};

constexpr Colour rgb(int red, int green, int blue)
{
    return Colour{red * 256, green * 256, blue * 256};
}

constexpr int64_t fraction(int thousandths)
{
    return int64_t{thousandths} * Q16_ONE / 1000;
}

// Band colours by the sine of latitude, from the south pole (-1) to the north pole (+1).
const ColourStop BAND_STOPS[] = {
    {fraction(-1000), rgb(100, 100, 104)}, // south polar region
    {fraction(-700), rgb(118, 108, 98)},
    {fraction(-600), rgb(150, 118, 90)}, // south temperate belts
    {fraction(-540), rgb(196, 170, 134)},
    {fraction(-480), rgb(150, 108, 78)},
    {fraction(-420), rgb(206, 184, 150)},
    {fraction(-300), rgb(232, 212, 178)}, // south tropical zone, home of the spot
    {fraction(-220), rgb(224, 200, 160)},
    {fraction(-180), rgb(164, 96, 60)}, // south equatorial belt
    {fraction(-120), rgb(176, 104, 64)},
    {fraction(-80), rgb(150, 84, 52)},
    {fraction(-40), rgb(214, 184, 140)}, // equatorial zone
    {fraction(40), rgb(226, 206, 170)},
    {fraction(90), rgb(206, 176, 132)},
    {fraction(130), rgb(150, 82, 50)}, // north equatorial belt, the darkest
    {fraction(200), rgb(170, 96, 60)},
    {fraction(260), rgb(140, 78, 48)},
    {fraction(300), rgb(222, 200, 164)}, // north tropical zone
    {fraction(400), rgb(208, 184, 148)},
    {fraction(440), rgb(150, 104, 72)}, // north temperate belt
    {fraction(500), rgb(170, 126, 90)},
    {fraction(550), rgb(204, 180, 146)},
    {fraction(640), rgb(160, 130, 100)},
    {fraction(720), rgb(132, 116, 102)}, // north polar region
    {fraction(1000), rgb(112, 108, 106)},
};
const Ramp BANDS = {BAND_STOPS, sizeof BAND_STOPS / sizeof BAND_STOPS[0]};

// Storm colours by distance from the centre, in units of the storm's own outline.
const ColourStop RED_SPOT_STOPS[] = {
    {fraction(0), rgb(146, 50, 34)},      {fraction(280), rgb(166, 60, 38)},
    {fraction(520), rgb(196, 88, 50)},    {fraction(720), rgb(210, 120, 74)},
    {fraction(860), rgb(164, 78, 50)},    {fraction(940), rgb(230, 210, 176)}, // the pale collar
    {fraction(1100), rgb(232, 212, 178)},
};
const ColourStop WHITE_OVAL_STOPS[] = {
    {fraction(0), rgb(244, 236, 218)},
    {fraction(600), rgb(236, 224, 200)},
    {fraction(880), rgb(190, 150, 112)},
    {fraction(1100), rgb(214, 190, 154)},
};
const ColourStop BARGE_STOPS[] = {
    {fraction(0), rgb(104, 52, 34)},
    {fraction(700), rgb(118, 62, 40)},
    {fraction(1100), rgb(150, 84, 52)},
};

struct Storm {
    int latitude_degrees;  // south is negative
    int longitude_degrees; // from the meridian that faces the viewer; positive to the right
    int half_width;        // along the bands, in thousandths of the planet's radius
    int half_height;       // across the bands
    int swirl_percent;     // of a full turn, at the centre
    Ramp rings;
};

const Storm STORMS[] = {
    {-18, -37, 150, 78, 70, {RED_SPOT_STOPS, sizeof RED_SPOT_STOPS / sizeof RED_SPOT_STOPS[0]}},
    {-24,
     -14,
     40,
     22,
     40,
     {WHITE_OVAL_STOPS, sizeof WHITE_OVAL_STOPS / sizeof WHITE_OVAL_STOPS[0]}},
    {-24, -2, 34, 19, 40, {WHITE_OVAL_STOPS, sizeof WHITE_OVAL_STOPS / sizeof WHITE_OVAL_STOPS[0]}},
    {-25, 9, 30, 17, 40, {WHITE_OVAL_STOPS, sizeof WHITE_OVAL_STOPS / sizeof WHITE_OVAL_STOPS[0]}},
    {12, -28, 60, 20, 20, {BARGE_STOPS, sizeof BARGE_STOPS / sizeof BARGE_STOPS[0]}},
};

// Ordered dither thresholds (4x4 Bayer), in 1/16.
const int BAYER[4][4] = {
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
};

struct StarTint {
    int red_percent;
    int green_percent;
    int blue_percent;
};

const StarTint STAR_TINTS[] = {
    {78, 88, 100}, {100, 100, 100}, {100, 100, 100}, {100, 94, 80}, {100, 82, 62},
};

int64_t multiply(int64_t a_q16, int64_t b_q16)
{
    return round_shift(a_q16 * b_q16, Q16_BITS);
}

int64_t dot(const Vector &a, const Vector &b)
{
    return round_shift(a.x * b.x + a.y * b.y + a.z * b.z, Q16_BITS);
}

Vector cross(const Vector &a, const Vector &b)
{
    return Vector{multiply(a.y, b.z) - multiply(a.z, b.y), multiply(a.z, b.x) - multiply(a.x, b.z),
                  multiply(a.x, b.y) - multiply(a.y, b.x)};
}

Vector normalised(const Vector &v)
{
    const int64_t length = integer_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return Vector{round_div(v.x * Q16_ONE, length), round_div(v.y * Q16_ONE, length),
                  round_div(v.z * Q16_ONE, length)};
}

Colour mix(const Colour &a, const Colour &b, int64_t t_q16)
{
    return Colour{a.red + multiply(b.red - a.red, t_q16),
                  a.green + multiply(b.green - a.green, t_q16),
                  a.blue + multiply(b.blue - a.blue, t_q16)};
}

Colour scaled(const Colour &c, int64_t gain_q16)
{
    return Colour{multiply(c.red, gain_q16), multiply(c.green, gain_q16),
                  multiply(c.blue, gain_q16)};
}

Colour add(const Colour &a, const Colour &b)
{
    return Colour{a.red + b.red, a.green + b.green, a.blue + b.blue};
}

Colour gradient(const Ramp &ramp, int64_t position_q16)
{
    if (position_q16 <= ramp.stops[0].position_q16) {
        return ramp.stops[0].colour;
    }
    for (size_t i = 1; i < ramp.count; i++) {
        const ColourStop &low = ramp.stops[i - 1];
        const ColourStop &high = ramp.stops[i];
        if (position_q16 <= high.position_q16) {
            const int64_t span = high.position_q16 - low.position_q16;
            return mix(low.colour, high.colour,
                       round_div((position_q16 - low.position_q16) * Q16_ONE, span));
        }
    }
    return ramp.stops[ramp.count - 1].colour;
}

int64_t sine_q16(uint32_t phase)
{
    return round_shift(sine_q30(phase), Q30_BITS - Q16_BITS);
}

int64_t cosine_q16(uint32_t phase)
{
    return sine_q16(phase + (1u << 30));
}

// Value noise summed over octaves, 0 .. 65535; coordinates in 1/256 pixel.
int64_t fractal_noise(uint32_t seed, int64_t x_q8, int64_t y_q8, int cell, int octaves)
{
    int64_t sum = 0;
    int64_t weight_total = 0;
    int64_t weight = 256;
    for (int octave = 0; octave < octaves; octave++) {
        const int64_t zoom = int64_t{1} << octave;
        sum += value_noise(seed + static_cast<uint32_t>(octave), x_q8 * zoom, y_q8 * zoom, cell) *
               weight;
        weight_total += weight;
        weight /= 2;
    }
    return sum / weight_total;
}

// A storm placed on the sphere, with the tangent directions of its own frame.
struct PlacedStorm {
    const Storm *storm;
    Vector centre;
    Vector east;
    Vector north;
};

// Where a surface point lies relative to a storm: u along the bands, v across them, both in
// units of the storm's outline, and the distance from its centre in the same units.
struct StormPosition {
    int64_t u;
    int64_t v;
    int64_t distance;
};

// The planet's colour at a surface normal (unit, Q16), before light.
class PlanetSurface {
public:
    PlanetSurface()
        : pole_(normalised(POLE)), east_(normalised(cross(Vector{0, 0, Q16_ONE}, pole_)))
    {
        facing_ = cross(east_, pole_);
        if (facing_.z < 0) {
            facing_ = Vector{-facing_.x, -facing_.y, -facing_.z};
        }
        for (const Storm &storm : STORMS) {
            const int64_t lat_sin = sine_q16(degrees_to_phase(storm.latitude_degrees));
            const int64_t lat_cos = cosine_q16(degrees_to_phase(storm.latitude_degrees));
            const int64_t lon_sin = sine_q16(degrees_to_phase(storm.longitude_degrees));
            const int64_t lon_cos = cosine_q16(degrees_to_phase(storm.longitude_degrees));
            const Vector centre = normalised(Vector{
                multiply(lat_cos, multiply(lon_sin, east_.x) + multiply(lon_cos, facing_.x)) +
                    multiply(lat_sin, pole_.x),
                multiply(lat_cos, multiply(lon_sin, east_.y) + multiply(lon_cos, facing_.y)) +
                    multiply(lat_sin, pole_.y),
                multiply(lat_cos, multiply(lon_sin, east_.z) + multiply(lon_cos, facing_.z)) +
                    multiply(lat_sin, pole_.z)});
            const Vector east = normalised(cross(pole_, centre)); // along the bands, as east_
            storms_.push_back(PlacedStorm{&storm, centre, east, cross(centre, east)});
        }
    }

    Colour colour_at(const Vector &normal) const
    {
        const int64_t latitude = dot(normal, pole_);
        const int64_t along = dot(normal, east_);

        // Turbulence stretched along the bands: broad waves and finer eddies.
        const int64_t swirl = fractal_noise(BAND_SEED, along * 3, latitude * 10, 40, 4) - 32768;
        const int64_t eddy = fractal_noise(EDDY_SEED, along * 6, latitude * 26, 18, 3) - 32768;
        int64_t band = latitude + round_shift(swirl * fraction(70), Q16_BITS) +
                       round_shift(eddy * fraction(34), Q16_BITS);
        for (const PlacedStorm &placed : storms_) {
            band += parting(placed, position(placed, normal));
        }
        Colour colour = gradient(BANDS, band);
        const int64_t streak = fractal_noise(STREAK_SEED, along * 12, latitude * 64, 20, 3) - 32768;
        colour = scaled(colour, Q16_ONE + round_shift(streak * fraction(380), Q16_BITS));

        for (const PlacedStorm &placed : storms_) {
            const StormPosition where = position(placed, normal);
            constexpr int64_t outer = Q16_ONE + Q16_ONE / 10;
            if (where.distance >= outer) {
                continue;
            }
            // Spiral texture: the frame turns further the nearer the centre.
            const uint32_t turn = static_cast<uint32_t>(
                static_cast<uint64_t>((Q16_ONE - std::min(where.distance, Q16_ONE)) *
                                      placed.storm->swirl_percent / 100)
                << 16);
            const int64_t c = cosine_q16(turn);
            const int64_t s = sine_q16(turn);
            const int64_t ru = multiply(where.u, c) - multiply(where.v, s);
            const int64_t rv = multiply(where.u, s) + multiply(where.v, c);
            const int64_t curl = fractal_noise(STORM_SEED, ru * 6, rv * 3, 40, 3) - 32768;
            // The texture calms towards the rim so that the outline stays clean.
            const int64_t calm = Q16_ONE - multiply(where.distance, where.distance) * 3 / 4;
            const int64_t wander =
                round_shift(multiply(curl, std::max<int64_t>(calm, 0)) * fraction(320), Q16_BITS);
            const Colour storm_colour = gradient(placed.storm->rings, where.distance + wander);
            colour = mix(colour, storm_colour, clamp((outer - where.distance) * 10, 0, Q16_ONE));
        }
        return colour;
    }

private:
    static StormPosition position(const PlacedStorm &placed, const Vector &normal)
    {
        if (dot(normal, placed.centre) <= 0) {
            return StormPosition{0, 0, 8 * Q16_ONE};
        }
        const int64_t u = round_div(dot(normal, placed.east) * 1000, placed.storm->half_width);
        const int64_t v = round_div(dot(normal, placed.north) * 1000, placed.storm->half_height);
        return StormPosition{u, v, integer_sqrt(u * u + v * v)};
    }

    // Bands part around a storm: shifted away from it across the bands, fading with distance.
    static int64_t parting(const PlacedStorm &placed, const StormPosition &where)
    {
        constexpr int64_t reach = 2 * Q16_ONE + Q16_ONE / 4;
        if (where.distance <= Q16_ONE || where.distance >= reach) {
            return 0;
        }
        const int64_t left = reach - where.distance;
        const int64_t falloff = multiply(left, left) * 4 / 5;
        return round_div(multiply(where.v, falloff) * placed.storm->half_height, 3000);
    }

    Vector pole_;
    Vector east_;
    Vector facing_{};
    std::vector<PlacedStorm> storms_;
};

Colour sky_at(int x, int y)
{
    const int64_t haze = fractal_noise(NEBULA_SEED, int64_t{x} * 256, int64_t{y} * 256, 90, 5);
    const int64_t thin = clamp((haze - 30000) * 3, 0, Q16_ONE);
    const int64_t dense = clamp((haze - 40000) * 4, 0, Q16_ONE);
    Colour colour = add(SKY_COLOUR, scaled(NEBULA_EDGE_COLOUR, thin));
    return add(colour, scaled(NEBULA_COLOUR, multiply(dense, dense)));
}

void add_star(std::vector<Colour> &canvas, int x, int y, const Colour &light)
{
    if (x < 0 || y < 0 || x >= BACKGROUND_WIDTH || y >= BACKGROUND_HEIGHT) {
        return;
    }
    Colour &pixel = canvas[static_cast<size_t>(y) * BACKGROUND_WIDTH + x];
    pixel = add(pixel, light);
}

void scatter_stars(std::vector<Colour> &canvas)
{
    Random random(STAR_SEED);
    for (int i = 0; i < STAR_COUNT; i++) {
        const int x = static_cast<int>(random.below(BACKGROUND_WIDTH));
        const int y = static_cast<int>(random.below(BACKGROUND_HEIGHT));
        const int64_t t = random.below(65536);
        const int64_t level = 26 + round_shift(round_shift(t * t, 16) * t, 16) * 190 / 65536;
        const StarTint &tint = STAR_TINTS[random.below(sizeof STAR_TINTS / sizeof STAR_TINTS[0])];
        const Colour light = {level * 256 * tint.red_percent / 100,
                              level * 256 * tint.green_percent / 100,
                              level * 256 * tint.blue_percent / 100};
        add_star(canvas, x, y, light);
        if (level >= BRIGHT_STAR_LEVEL) {
            const Colour glow = scaled(light, Q16_ONE * 3 / 10);
            add_star(canvas, x - 1, y, glow);
            add_star(canvas, x + 1, y, glow);
            add_star(canvas, x, y - 1, glow);
            add_star(canvas, x, y + 1, glow);
        }
    }
}

// Light on the planet at `normal`, with darkening towards the limb.
int64_t light_at(const Vector &normal, const Vector &light)
{
    // Light wraps a little past the terminator, then falls off faster than Lambert's law.
    const int64_t wrapped = round_div((dot(normal, light) + TERMINATOR_SOFTNESS_Q16) * Q16_ONE,
                                      Q16_ONE + TERMINATOR_SOFTNESS_Q16);
    const int64_t lit = clamp(wrapped, 0, Q16_ONE);
    const int64_t lambert = multiply(lit, lit);
    const int64_t limb = Q16_ONE - multiply(LIMB_DARKENING_Q16, Q16_ONE - normal.z);
    return PLANET_AMBIENT_Q16 + multiply(multiply(lambert, limb), Q16_ONE - PLANET_AMBIENT_Q16);
}

int64_t quantise(int64_t value_q8, int bits, int threshold_sixteenths)
{
    const int64_t levels = (int64_t{1} << bits) - 1;
    const int64_t scaled_value = clamp(value_q8, 0, 255 * 256) * levels;
    const int64_t level = scaled_value / (255 * 256);
    const int64_t fraction_sixteenths = (scaled_value - level * 255 * 256) * 16 / (255 * 256);
    const int64_t chosen =
        std::min(levels, level + (fraction_sixteenths > threshold_sixteenths ? 1 : 0));
    // The 8-bit value whose top bits are the level, as the 16-bit screen expands it back.
    return (chosen << (8 - bits)) | (chosen >> (2 * bits - 8));
}

Rgb dithered(const Colour &colour, int x, int y)
{
    const int threshold = BAYER[y % 4][x % 4];
    return Rgb{static_cast<uint8_t>(quantise(colour.red, 5, threshold)),
               static_cast<uint8_t>(quantise(colour.green, 6, threshold)),
               static_cast<uint8_t>(quantise(colour.blue, 5, threshold))};
}

} // namespace

Image paint_background()
{
    std::vector<Colour> canvas(static_cast<size_t>(BACKGROUND_WIDTH) * BACKGROUND_HEIGHT);
    for (int y = 0; y < BACKGROUND_HEIGHT; y++) {
        for (int x = 0; x < BACKGROUND_WIDTH; x++) {
            canvas[static_cast<size_t>(y) * BACKGROUND_WIDTH + x] = sky_at(x, y);
        }
    }
    scatter_stars(canvas);

    const PlanetSurface surface;
    const Vector light = normalised(LIGHT_TOWARDS);
    Image image(BACKGROUND_WIDTH, BACKGROUND_HEIGHT);
    for (int y = 0; y < BACKGROUND_HEIGHT; y++) {
        for (int x = 0; x < BACKGROUND_WIDTH; x++) {
            Colour pixel = canvas[static_cast<size_t>(y) * BACKGROUND_WIDTH + x];
            // Pixel centre relative to the planet, in radii (Q16).
            const int64_t dx =
                round_div((int64_t{2 * (x - PLANET_CENTRE_X) + 1}) * Q16_ONE, 2 * PLANET_RADIUS);
            const int64_t dy =
                round_div((int64_t{2 * (y - PLANET_CENTRE_Y) + 1}) * Q16_ONE, 2 * PLANET_RADIUS);
            const int64_t radius = integer_sqrt(dx * dx + dy * dy);
            const int64_t edge_pixels_q16 = (radius - Q16_ONE) * PLANET_RADIUS;
            if (edge_pixels_q16 < HAZE_WIDTH_PIXELS * 4 * Q16_ONE && radius > 0) {
                // Haze: the lit limb glows faintly beyond the edge.
                const Vector rim = {round_div(dx * Q16_ONE, radius),
                                    round_div(dy * Q16_ONE, radius), 0};
                const int64_t lit = std::max<int64_t>(0, dot(rim, light));
                const int64_t fall =
                    decay_q30(std::max<int64_t>(0, edge_pixels_q16), HAZE_WIDTH_PIXELS * Q16_ONE);
                pixel = add(pixel, scaled(HAZE_COLOUR,
                                          multiply(lit, round_shift(fall, Q30_BITS - Q16_BITS))));
            }
            const int64_t coverage = clamp(Q16_ONE / 2 - edge_pixels_q16, 0, Q16_ONE);
            if (coverage > 0) {
                const int64_t inside = std::min<int64_t>(radius, Q16_ONE - 1);
                const int64_t scale =
                    radius > inside ? round_div(inside * Q16_ONE, radius) : Q16_ONE;
                const Vector normal = {multiply(dx, scale), multiply(dy, scale),
                                       integer_sqrt(Q16_ONE * Q16_ONE -
                                                    multiply(dx, scale) * multiply(dx, scale) -
                                                    multiply(dy, scale) * multiply(dy, scale))};
                const Colour surface_colour = scaled(
                    scaled(surface.colour_at(normal), light_at(normal, light)), PLANET_GAIN_Q16);
                pixel = mix(pixel, surface_colour, coverage);
            }
            image.at(x, y) = dithered(pixel, x, y);
        }
    }
    return image;
}

} // namespace media
