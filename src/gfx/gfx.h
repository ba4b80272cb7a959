// gfx.h -- the line-drawn graphics layer: colours, shadowed wrap-around lines, polar segments,
// the stroke font and rock outlines.
// Every drawing operation draws into the global `screen` and reports nothing.
#ifndef ORBITSHARD_GFX_H
#define ORBITSHARD_GFX_H

#include <cstdint>

#include "base/rock_shape.h"

// Packed colour: red in bits 0-7, green in 8-15, blue in 16-23.
typedef uint32_t Colour;

// Each component above 255 becomes 255; any other keeps its low 8 bits. Inline, as a frame
// builds a colour for every rock edge.
inline Colour make_colour(int32_t r, int32_t g, int32_t b)
{
    constexpr int32_t COMPONENT_MAX = 255;
    const auto component = [](int32_t value) {
        return value > COMPONENT_MAX ? uint32_t{COMPONENT_MAX}
                                     : static_cast<uint32_t>(value) & 0xffu;
    };
    return component(r) | component(g) << 8 | component(b) << 16;
}

// Drawing in which nothing changes the screen (its surface, pixels, pitch or format), as a
// frame's: while one of these lives, the screen is locked where SDL_MUSTLOCK says so (after any
// fill or blit) and checked when the first was made, not for every colour drawn. They nest.
class HeldScreen {
public:
    HeldScreen();
    ~HeldScreen();
    HeldScreen(const HeldScreen &) = delete;
    HeldScreen &operator=(const HeldScreen &) = delete;
};

// A line, each pixel with a black shadow at (+1, +1), plus at most one horizontal and one
// vertical wrap-around copy.
void draw_wrapped_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour);
// A line from (x1, y1) to (x2, y2) in a colour of its own.
struct Segment {
    int32_t x1, y1, x2, y2;
    Colour colour;
};
// draw_wrapped_line for each segment in turn: a figure's lines cost less drawn together.
void draw_wrapped_segments(const Segment *segments, int count);
// draw_wrapped_line twice, the second one pixel right and one down.
void draw_thick_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour);

// A line between two (radius, angle) points around (cx, cy), the figure turned by heading.
void draw_polar_segment(int32_t radius1, int32_t angle1, int32_t radius2, int32_t angle2,
                        Colour colour, int32_t cx, int32_t cy, int32_t heading);

// A stroke on the 1x2 glyph grid; x1 == -1 marks an absent stroke.
struct Stroke {
    int32_t x1, y1, x2, y2;
};
constexpr int GLYPH_COUNT = 37;
constexpr int STROKES_PER_GLYPH = 5;
extern const Stroke STROKE_FONT[GLYPH_COUNT * STROKES_PER_GLYPH];

void draw_glyph(char ch, int32_t x, int32_t y, int32_t scale, Colour colour);
void draw_text(const char *text, int32_t x, int32_t y, int32_t scale, Colour colour);
// draw_text twice, the second copy one pixel right and down, which makes the strokes bold.
void draw_bold(const char *text, int32_t x, int32_t y, int32_t scale, Colour colour);

// A rock's six shaded edges around (x, y), turned by heading.
void draw_rock(int32_t size, int32_t x, int32_t y, int32_t heading,
               const OutlinePoint outline[OUTLINE_POINTS]);

#endif
