// text.cpp -- lettering from the stroke font: one glyph, a line of text, centred text.
#include <cstdint>
#include <cstring>

#include "gfx/gfx_internal.h"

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

bool fits_32_bits(int64_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

} // namespace

void draw_glyph(char ch, int32_t x, int32_t y, int32_t scale, Colour colour)
{
    const int32_t glyph = glyph_of(ch);
    if (glyph == NO_GLYPH) {
        return;
    }
    // Table order: a later stroke's shadow may fall on an earlier stroke.
    for (int i = 0; i < STROKES_PER_GLYPH; i++) {
        const Stroke &stroke = STROKE_FONT[glyph * STROKES_PER_GLYPH + i];
        if (stroke.x1 == -1) {
            continue;
        }
        // Far-off pens and huge scales are worked out wide; a stroke that would leave the
        // 32-bit range lies far off the screen and is left out.
        const int64_t x1 = x + static_cast<int64_t>(scale) * stroke.x1;
        const int64_t y1 = y + static_cast<int64_t>(scale) * stroke.y1;
        const int64_t x2 = x + static_cast<int64_t>(scale) * stroke.x2;
        const int64_t y2 = y + static_cast<int64_t>(scale) * stroke.y2;
        if (!fits_32_bits(x1) || !fits_32_bits(y1) || !fits_32_bits(x2) || !fits_32_bits(y2)) {
            continue;
        }
        draw_wrapped_line(static_cast<int32_t>(x1), static_cast<int32_t>(y1),
                          static_cast<int32_t>(x2), static_cast<int32_t>(y2), colour);
    }
}

void draw_text(const char *text, int32_t x, int32_t y, int32_t scale, Colour colour)
{
    if (text == nullptr) {
        return;
    }
    // Characters without a glyph keep their cell. The pen moves the same way at every step,
    // so once it has left the 32-bit range no later character can come back.
    const int64_t advance = static_cast<int64_t>(scale) + GLYPH_GAP;
    int64_t pen = x;
    for (const char *at = text; *at != '\0' && fits_32_bits(pen); at++) {
        draw_glyph(*at, static_cast<int32_t>(pen), y, scale, colour);
        pen += advance;
    }
}

void draw_text_centred(const char *text, int32_t y, int32_t scale, Colour colour)
{
    if (text == nullptr) {
        return;
    }
    // Unsigned on purpose: a text wider than the screen wraps round to a pen far beyond its
    // right edge, where nothing is drawn. The halved value always fits a signed 32-bit pen.
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    const uint32_t width = length * (static_cast<uint32_t>(scale) + GLYPH_GAP);
    const uint32_t x = (static_cast<uint32_t>(SCREEN_WIDTH) - width) / 2;
    draw_text(text, static_cast<int32_t>(x), y, scale, colour);
}
