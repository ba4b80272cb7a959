// text.cpp -- lettering from the stroke font: one glyph, a line of text, bold text.
#include <cstdint>

#include "base/int_math.h"
#include "gfx/gfx.h"
#include "gfx/ink.h"
#include "gfx/pixel_stores.h"
#include "gfx/screen_lines.h"

namespace {

constexpr int32_t GLYPH_GAP = 3;  // pixels between glyph cells
constexpr int32_t FIRST_LETTER_GLYPH = 10;
constexpr int32_t DASH_GLYPH = 36;
constexpr int32_t NO_GLYPH = -1;

int32_t glyph_of(char ch)
{
    const unsigned char code = static_cast<unsigned char>(ch);
    if (code >= '0' && code <= '9') {
        return code - '0';
    }
    if (code >= 'A' && code <= 'Z') {
        return code - 'A' + FIRST_LETTER_GLYPH;
    }
    if (code == '-') {
        return DASH_GLYPH;
    }
    return NO_GLYPH;
}

constexpr int64_t GRID_WIDTH = 1;  // stroke ends lie on a grid 1 wide and 2 high
constexpr int64_t GRID_HEIGHT = 2;
constexpr int64_t LAST_X = SCREEN_WIDTH - 1;
constexpr int64_t LAST_Y = SCREEN_HEIGHT - 1;

// A glyph's strokes where its cell is on the screen. Most strokes are level or vertical; those
// are stored here, without the line's own call and the choice of pixel size for each.
template <int BYTES>
void store_glyph_on_screen(gfx_internal::Pen &pen, const Stroke strokes[STROKES_PER_GLYPH],
                           int32_t x, int32_t y, int32_t scale)
{
    for (int i = 0; i < STROKES_PER_GLYPH; i++) {
        const Stroke &stroke = strokes[i];
        if (stroke.x1 == -1) {
            continue;
        }
        const int32_t x1 = x + scale * stroke.x1;
        const int32_t y1 = y + scale * stroke.y1;
        const int32_t x2 = x + scale * stroke.x2;
        const int32_t y2 = y + scale * stroke.y2;
        if (!gfx_internal::store_straight_line<BYTES>(pen.ink, x1, y1, x2, y2)) {
            gfx_internal::draw_line_on_screen(pen, x1, y1, x2, y2);
        }
    }
}

// Flattened, as the pixel stores of a glyph's straight strokes cost little next to a call.
__attribute__((flatten)) void draw_glyph_with(gfx_internal::Pen &pen, char ch, int32_t x, int32_t y,
                                              int32_t scale)
{
    const int32_t glyph = glyph_of(ch);
    if (glyph == NO_GLYPH) {
        return;
    }
    const Stroke *const strokes = &STROKE_FONT[glyph * STROKES_PER_GLYPH];
    // Strokes go in table order: a later stroke's shadow may fall on an earlier stroke. Every
    // stroke end lies within the glyph's cell, so a cell on the screen needs neither the
    // wrap-around nor any test of its strokes' ends.
    if (scale >= 0 && x >= 0 && y >= 0 && x + static_cast<int64_t>(scale) * GRID_WIDTH <= LAST_X
        && y + static_cast<int64_t>(scale) * GRID_HEIGHT <= LAST_Y) {
        if (!pen.ready()) {
            return;
        }
        gfx_internal::with_pixel_size(pen.ink, [&](auto bytes) {
            store_glyph_on_screen<bytes()>(pen, strokes, x, y, scale);
        });
        return;
    }
    for (int i = 0; i < STROKES_PER_GLYPH; i++) {
        const Stroke &stroke = strokes[i];
        if (stroke.x1 == -1) {
            continue;
        }
        // Far-off positions and huge scales are worked out wide; a stroke that would leave the
        // 32-bit range lies far off the screen and is left out.
        const int64_t x1 = x + static_cast<int64_t>(scale) * stroke.x1;
        const int64_t y1 = y + static_cast<int64_t>(scale) * stroke.y1;
        const int64_t x2 = x + static_cast<int64_t>(scale) * stroke.x2;
        const int64_t y2 = y + static_cast<int64_t>(scale) * stroke.y2;
        if (!fits_32_bits(x1) || !fits_32_bits(y1) || !fits_32_bits(x2) || !fits_32_bits(y2)) {
            continue;
        }
        gfx_internal::draw_wrapped_line(pen, static_cast<int32_t>(x1), static_cast<int32_t>(y1),
                                        static_cast<int32_t>(x2), static_cast<int32_t>(y2));
    }
}

} // namespace

void draw_glyph(char ch, int32_t x, int32_t y, int32_t scale, Colour colour)
{
    gfx_internal::Pen pen(colour);
    draw_glyph_with(pen, ch, x, y, scale);
}

void draw_text(const char *text, int32_t x, int32_t y, int32_t scale, Colour colour)
{
    if (text == nullptr) {
        return;
    }
    // Characters without a glyph keep their cell. The position moves the same way at every
    // step, so once it has left the 32-bit range no later character can come back. All the
    // strokes share one pen: the colour is mapped once for the whole text.
    gfx_internal::Pen pen(colour);
    const int64_t advance = static_cast<int64_t>(scale) + GLYPH_GAP;
    int64_t position = x;
    for (const char *at = text; *at != '\0' && fits_32_bits(position); at++) {
        draw_glyph_with(pen, *at, static_cast<int32_t>(position), y, scale);
        position += advance;
    }
}

void draw_bold(const char *text, int32_t x, int32_t y, int32_t scale, Colour colour)
{
    draw_text(text, x, y, scale, colour);
    draw_text(text, x + 1, y + 1, scale, colour);
}
