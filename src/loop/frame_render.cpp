// frame_render.cpp -- a play frame after the background: ship and flame, shots, rocks, sparks,
// then the heads-up display with its life icons, banners and the game-over zoom.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "loop/frame_render.h"

#include "base/int_math.h"
#include "base/screen_size.h"
#include "base/ship_shape.h"
#include "gfx/angles.h"
#include "gfx/gfx.h"
#include "world/world.h"

namespace {


struct Rgb {
    int32_t r, g, b;
};

// A segment's two ends relative to the figure's centre.
struct SegmentOffsets {
    int32_t x1, y1, x2, y2;
};

constexpr Rgb SHIP_COLOURS[SHAPE_SEGMENTS] = {
    {128, 128, 255},
    {0, 0, 192},
    {64, 64, 230},
    {0, 0, 192},
};

// The first segment stops at radius 4, halfway along the second, which leaves a spur at the
// left rear corner.
constexpr PolarSegment LIFE_ICON[SHAPE_SEGMENTS] = {
    {16, 0, 4, 135},
    {8, 135, 0, 0},
    {0, 0, 8, 225},
    {8, 225, 16, 0},
};
constexpr int32_t LIFE_ICON_REACH = 16;  // the icon's largest radius

constexpr int32_t FLAME_ANGLE = 180;     // straight back from the nose
constexpr int32_t FLAME_BASE = 128;
constexpr int32_t FLAME_SHADES = 128;
constexpr int32_t FLAME_LENGTHS = 20;

constexpr int64_t TRAIL_FRAMES = 2;      // the trail cross stands two frames of movement back
constexpr int32_t TRAIL_SPREAD = 3;      // trail ends 0..2 pixels from its centre
constexpr int32_t HEAD_SPREAD = 5;       // head ends 0..4 pixels from its centre
constexpr int32_t SHOT_SHADES = 3;       // each component one of three steps
constexpr int32_t SHOT_SHADE_STEP = 128;
constexpr int32_t TRAIL_SHADE_BASE = 0;
constexpr int32_t HEAD_SHADE_BASE = 64;

constexpr int TEXT_BUFFER_SIZE = 12;     // any 32-bit int with its sign and terminator
constexpr int INT32_DIGITS = 10;
constexpr int SCORE_DIGITS = 6;          // the score is zero-filled to six digits
constexpr int LEVEL_DIGITS = 1;
constexpr int32_t HUD_SCALE = 10;
constexpr int32_t SCORE_X = 3;
constexpr int32_t SCORE_Y = 3;
constexpr int32_t LEVEL_X = 153;
constexpr int32_t LEVEL_Y = 3;

constexpr int32_t LIFE_ICON_X = 310;     // centre of the first icon; later ones go left
constexpr int32_t LIFE_ICON_SPACING = 10;
constexpr int32_t LIFE_ICON_Y = 20;
constexpr int32_t LIFE_ICON_HEADING = 90; // nose up
// Figures are scaled by m / 30: 30 leaves them whole, as the respawn icon is from 30 frames of
// countdown on.
constexpr int32_t WHOLE_SCALE = 30;
// An icon centred further left has every end beyond the wrapped copy of the screen.
constexpr int64_t LEFTMOST_ICON_X = -(SCREEN_WIDTH + LIFE_ICON_REACH);

constexpr int32_t BANNER_RED_STEP = 6;
constexpr int32_t BANNER_GREEN = 128;
constexpr int32_t BANNER_BLUE = 128;

const char GAME_OVER_TEXT[] = "GAME OVER";
constexpr int64_t GAME_OVER_LENGTH = sizeof GAME_OVER_TEXT - 1;
constexpr int32_t GAME_OVER_SCALE = 14;  // the scale it lands at and keeps
constexpr int32_t GAME_OVER_X = 97;
constexpr int32_t GAME_OVER_Y = 113;
constexpr int32_t GAME_OVER_SHADES = 255;
static_assert((SCREEN_WIDTH - GAME_OVER_LENGTH * GAME_OVER_SCALE) / 2 == GAME_OVER_X
                  && (SCREEN_HEIGHT - GAME_OVER_SCALE) / 2 == GAME_OVER_Y,
              "GAME OVER lands where its zoom reaches at its last scale");

// Shots and sparks of a damaged saved game may lie near the 32-bit limits; a line with an end
// beyond them lies far off the screen, where nothing of it could be drawn.
void draw_far_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Colour colour, bool thick)
{
    if (!fits_32_bits(x1) || !fits_32_bits(y1) || !fits_32_bits(x2) || !fits_32_bits(y2)) {
        return;
    }
    const int32_t ax = static_cast<int32_t>(x1);
    const int32_t ay = static_cast<int32_t>(y1);
    const int32_t bx = static_cast<int32_t>(x2);
    const int32_t by = static_cast<int32_t>(y2);
    if (thick) {
        draw_thick_line(ax, ay, bx, by, colour);
    } else {
        draw_wrapped_line(ax, ay, bx, by, colour);
    }
}

// Where a polar segment's end lands around (0, 0), as draw_polar_segment puts it: a figure drawn
// several times in a frame is turned only once. Radii of at most 16 always fit.
void polar_offset(int32_t radius, int32_t angle, int32_t heading, int32_t &x, int32_t &y)
{
    polar_point(radius, static_cast<int64_t>(angle) + heading, 0, 0, x, y);
}

// The segments of a four-segment figure with every radius scaled by m / 30 (integer division).
void turn_shape(const PolarSegment (&shape)[SHAPE_SEGMENTS], int32_t heading, int32_t m,
                SegmentOffsets (&offsets)[SHAPE_SEGMENTS])
{
    for (int k = 0; k < SHAPE_SEGMENTS; k++) {
        const PolarSegment &s = shape[k];
        SegmentOffsets &o = offsets[k];
        polar_offset(s.radius1 * m / WHOLE_SCALE, s.angle1, heading, o.x1, o.y1);
        polar_offset(s.radius2 * m / WHOLE_SCALE, s.angle2, heading, o.x2, o.y2);
    }
}

Segment placed(const SegmentOffsets &o, int32_t cx, int32_t cy, Colour colour)
{
    return {cx + o.x1, cy + o.y1, cx + o.x2, cy + o.y2, colour};
}

void draw_ship_and_flame(int thrust_held)
{
    // Within 2^27 of the origin, so that no end of a segment can overflow.
    const int32_t cx = floor_shift(ship_x, SHIP_UNIT_SHIFT);
    const int32_t cy = floor_shift(ship_y, SHIP_UNIT_SHIFT);
    SegmentOffsets ship[SHAPE_SEGMENTS];
    turn_shape(SHIP_SHAPE, ship_heading, WHOLE_SCALE, ship);
    Segment lines[SHAPE_SEGMENTS];
    for (int k = 0; k < SHAPE_SEGMENTS; k++) {
        const Rgb &c = SHIP_COLOURS[k];
        lines[k] = placed(ship[k], cx, cy, make_colour(c.r, c.g, c.b));
    }
    draw_wrapped_segments(lines, SHAPE_SEGMENTS);
    if (thrust_held == 0) {
        return;
    }
    const int32_t v = FLAME_BASE + rand() % FLAME_SHADES;
    const int32_t length = rand() % FLAME_LENGTHS;
    draw_polar_segment(0, 0, length, FLAME_ANGLE, make_colour(255, v, v), cx, cy, ship_heading);
}

// Red, then green, then blue: each one step of three above `base`.
Colour random_shot_colour(int32_t base)
{
    const int32_t red = rand() % SHOT_SHADES * SHOT_SHADE_STEP + base;
    const int32_t green = rand() % SHOT_SHADES * SHOT_SHADE_STEP + base;
    const int32_t blue = rand() % SHOT_SHADES * SHOT_SHADE_STEP + base;
    return make_colour(red, green, blue);
}

// One line of a shot's cross with draws of its own, in the order near ends, colour, far ends.
// The second line of a cross is the first mirrored left to right (`mirror` -1). The spread is
// a constant, as a remainder by a variable is a library call on the handheld.
template <int32_t SPREAD>
void draw_random_cross_line(int64_t x, int64_t y, int32_t shade_base, bool thick, int64_t mirror)
{
    const int32_t d1 = rand() % SPREAD;
    const int32_t d2 = rand() % SPREAD;
    const Colour colour = random_shot_colour(shade_base);
    const int32_t d3 = rand() % SPREAD;
    const int32_t d4 = rand() % SPREAD;
    draw_far_line(x - mirror * d1, y - d2, x + mirror * d3, y + d4, colour, thick);
}

// Two lines through (x, y), each with its own reaches and colour.
template <int32_t SPREAD>
void draw_random_cross(int64_t x, int64_t y, int32_t shade_base, bool thick)
{
    draw_random_cross_line<SPREAD>(x, y, shade_base, thick, 1);
    draw_random_cross_line<SPREAD>(x, y, shade_base, thick, -1);
}

void draw_shots()
{
    for (const Shot &shot : shots) {
        // A shot that struck a rock in this frame's update is at life 0 and still shows.
        if (shot.life < 0) {
            continue;
        }
        draw_random_cross<TRAIL_SPREAD>(shot.x - TRAIL_FRAMES * shot.vx,
                                        shot.y - TRAIL_FRAMES * shot.vy, TRAIL_SHADE_BASE, false);
        draw_random_cross<HEAD_SPREAD>(shot.x, shot.y, HEAD_SHADE_BASE, true);
    }
}

void draw_rocks_and_sparks()
{
    for (const Rock &rock : rocks) {
        if (rock.active != 0) {
            draw_rock(rock.size, rock.x, rock.y, rock.heading, rock.outline);
        }
    }
    const Colour white = make_colour(255, 255, 255);
    for (const Spark &spark : sparks) {
        if (spark.life > 0) {
            draw_far_line(spark.x, spark.y, static_cast<int64_t>(spark.x) + spark.vx,
                          static_cast<int64_t>(spark.y) + spark.vy, white, false);
        }
    }
}

// "%.6d" and "%d" without the cost of the formatted-output machinery, which would be a
// noticeable share of a frame: a minus sign for a negative value, then at least
// `min_digits` digits, zero-filled.
void format_decimal(int32_t value, int min_digits, char (&text)[TEXT_BUFFER_SIZE])
{
    // The magnitude in unsigned arithmetic, where the most negative value has one too.
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char digits[INT32_DIGITS];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count < min_digits) {
        digits[count++] = '0';
    }
    int at = 0;
    if (value < 0) {
        text[at++] = '-';
    }
    while (count > 0) {
        text[at++] = digits[--count];
    }
    text[at] = '\0';
}

void draw_life_icon(const SegmentOffsets (&icon)[SHAPE_SEGMENTS], int32_t cx, Colour colour)
{
    Segment lines[SHAPE_SEGMENTS];
    for (int k = 0; k < SHAPE_SEGMENTS; k++) {
        lines[k] = placed(icon[k], cx, LIFE_ICON_Y, colour);
    }
    draw_wrapped_segments(lines, SHAPE_SEGMENTS);
}

int64_t life_icon_x(int64_t index)
{
    return LIFE_ICON_X - LIFE_ICON_SPACING * index;
}

void draw_lives(Colour white)
{
    SegmentOffsets icon[SHAPE_SEGMENTS];
    turn_shape(LIFE_ICON, LIFE_ICON_HEADING, WHOLE_SCALE, icon);
    // However many lives a saved game holds, only the icons that can reach the screen are drawn.
    for (int32_t i = 0; i < lives && life_icon_x(i) >= LEFTMOST_ICON_X; i++) {
        draw_life_icon(icon, static_cast<int32_t>(life_icon_x(i)), white);
    }
    if (respawn_timer <= 0) {
        return;
    }
    // The respawn icon stands where the icon of the life just lost stood, shrinking to a point.
    const int32_t m = respawn_timer < WHOLE_SCALE ? respawn_timer : WHOLE_SCALE;
    const int64_t x = life_icon_x(lives > 0 ? lives : 0);
    if (x >= LEFTMOST_ICON_X) {
        turn_shape(LIFE_ICON, LIFE_ICON_HEADING, m, icon);
        draw_life_icon(icon, static_cast<int32_t>(x), white);
    }
}

void draw_banner(int frame_counter)
{
    if (banner_timer <= 0) {
        return;
    }
    if (frame_counter % 2 == 0) {
        banner_timer -= 1;
    }
    // A terminated copy, so that no text in the world can make the length run past the array.
    char text[BANNER_TEXT_SIZE + 1];
    std::memcpy(text, banner_text, BANNER_TEXT_SIZE);
    text[BANNER_TEXT_SIZE] = '\0';

    // The centring counts n pixels a character, not the glyph spacing of n + 3.
    const int32_t n = banner_timer;
    const int64_t width = static_cast<int64_t>(n) * static_cast<int64_t>(std::strlen(text));
    if (width > SCREEN_WIDTH) {
        return;
    }
    const int32_t x0 = static_cast<int32_t>((SCREEN_WIDTH - width) / 2);
    const int32_t y0 = floor_shift(SCREEN_HEIGHT - n, 1);
    const int32_t red = saturate_to_int32(static_cast<int64_t>(BANNER_RED_STEP) * n);
    draw_text(text, x0, y0, n, make_colour(red, BANNER_GREEN, BANNER_BLUE));
}

void draw_game_over(Colour white)
{
    if (ship_active != 0 || lives != 0) {
        return;
    }
    const int32_t t = respawn_timer;
    if (t <= GAME_OVER_SCALE) {
        draw_text(GAME_OVER_TEXT, GAME_OVER_X, GAME_OVER_Y, GAME_OVER_SCALE, white);
        return;
    }
    const int32_t red = rand() % GAME_OVER_SHADES;
    const int32_t green = rand() % GAME_OVER_SHADES;
    const int32_t blue = rand() % GAME_OVER_SHADES;
    const int64_t x = (SCREEN_WIDTH - GAME_OVER_LENGTH * t) / 2;
    const int64_t y = (SCREEN_HEIGHT - static_cast<int64_t>(t)) / 2;
    // A pen beyond the 32-bit range belongs to a scale at which every stroke is wider than
    // the screen and its copies, so nothing of the text would show.
    if (fits_32_bits(x)) {
        draw_text(GAME_OVER_TEXT, static_cast<int32_t>(x), static_cast<int32_t>(y), t,
                  make_colour(red, green, blue));
    }
}

} // namespace

void draw_frame(int frame_counter, int thrust_held)
{
    // Nothing but these lines touches the screen until the frame is flipped.
    const HeldScreen held_screen;
    if (ship_active != 0) {
        draw_ship_and_flame(thrust_held);
    }
    draw_shots();
    draw_rocks_and_sparks();
    const Colour white = make_colour(255, 255, 255);
    char text_buffer[TEXT_BUFFER_SIZE];
    format_decimal(score, SCORE_DIGITS, text_buffer);
    draw_bold(text_buffer, SCORE_X, SCORE_Y, HUD_SCALE, white);
    format_decimal(level, LEVEL_DIGITS, text_buffer);
    draw_bold(text_buffer, LEVEL_X, LEVEL_Y, HUD_SCALE, white);
    draw_lives(white);
    draw_banner(frame_counter);
    draw_game_over(white);
}
