// stroke_font.cpp -- the built-in stroke font: 37 glyphs of up to five strokes on a 1x2 grid.
#include "gfx/gfx.h"

namespace {

constexpr Stroke NO_STROKE = {-1, -1, -1, -1};

} // namespace

// Glyph order: '0'..'9', 'A'..'Z', '-'. Look-alike glyphs share their strokes, and the '-' has
// zero-length strokes at its right end, which light the pixel its left-to-right bar leaves out.
const Stroke STROKE_FONT[GLYPH_COUNT * STROKES_PER_GLYPH] = {
    {0, 0, 1, 0}, {1, 0, 1, 2}, {1, 2, 0, 2}, {0, 2, 0, 0}, NO_STROKE, // 0
    {1, 0, 1, 2}, NO_STROKE, NO_STROKE, NO_STROKE, NO_STROKE, // 1
    {1, 0, 0, 0}, {1, 0, 1, 1}, {0, 1, 1, 1}, {0, 1, 0, 2}, {1, 2, 0, 2}, // 2
    {0, 0, 1, 0}, {1, 0, 1, 2}, {0, 1, 1, 1}, {0, 2, 1, 2}, NO_STROKE, // 3
    {1, 0, 1, 2}, {0, 0, 0, 1}, {0, 1, 1, 1}, NO_STROKE, NO_STROKE, // 4
    {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 2}, {1, 2, 0, 2}, // 5
    {1, 0, 0, 0}, {0, 0, 0, 2}, {0, 2, 1, 2}, {1, 2, 1, 1}, {1, 1, 0, 1}, // 6
    {0, 0, 1, 0}, {1, 0, 1, 2}, NO_STROKE, NO_STROKE, NO_STROKE, // 7
    {0, 0, 1, 0}, {0, 0, 0, 2}, {1, 0, 1, 2}, {0, 2, 1, 2}, {0, 1, 1, 1}, // 8
    {1, 0, 1, 2}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 1, 1}, NO_STROKE, // 9
    {0, 2, 0, 1}, {0, 1, 1, 0}, {1, 0, 1, 2}, {0, 1, 1, 1}, NO_STROKE, // A
    {0, 2, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 2}, {1, 2, 0, 2}, // B
    {1, 0, 0, 0}, {0, 0, 0, 2}, {0, 2, 1, 2}, NO_STROKE, NO_STROKE, // C
    {0, 0, 1, 1}, {1, 1, 0, 2}, {0, 2, 0, 0}, NO_STROKE, NO_STROKE, // D
    {1, 0, 0, 0}, {0, 0, 0, 2}, {0, 2, 1, 2}, {0, 1, 1, 1}, NO_STROKE, // E
    {1, 0, 0, 0}, {0, 0, 0, 2}, {0, 1, 1, 1}, NO_STROKE, NO_STROKE, // F
    {1, 0, 0, 0}, {0, 0, 0, 2}, {0, 2, 1, 2}, {1, 2, 1, 1}, NO_STROKE, // G
    {0, 0, 0, 2}, {1, 0, 1, 2}, {0, 1, 1, 1}, NO_STROKE, NO_STROKE, // H
    {1, 0, 1, 2}, NO_STROKE, NO_STROKE, NO_STROKE, NO_STROKE, // I
    {1, 0, 1, 2}, {1, 2, 0, 2}, {0, 2, 0, 1}, NO_STROKE, NO_STROKE, // J
    {0, 0, 0, 2}, {1, 0, 0, 1}, {0, 1, 1, 2}, NO_STROKE, NO_STROKE, // K
    {0, 0, 0, 2}, {0, 2, 1, 2}, NO_STROKE, NO_STROKE, NO_STROKE, // L
    {0, 0, 0, 2}, {1, 0, 1, 2}, {0, 0, 1, 1}, {0, 1, 1, 0}, NO_STROKE, // M
    {0, 2, 0, 0}, {0, 0, 1, 2}, {1, 2, 1, 0}, NO_STROKE, NO_STROKE, // N
    {0, 0, 1, 0}, {1, 0, 1, 2}, {1, 2, 0, 2}, {0, 2, 0, 0}, NO_STROKE, // O
    {0, 2, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, NO_STROKE, // P
    {0, 0, 1, 0}, {1, 0, 1, 2}, {1, 2, 0, 2}, {0, 2, 0, 0}, {0, 1, 1, 2}, // Q
    {0, 2, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 2}, // R
    {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 2}, {1, 2, 0, 2}, // S
    {0, 0, 1, 0}, {1, 0, 1, 2}, NO_STROKE, NO_STROKE, NO_STROKE, // T
    {0, 0, 0, 2}, {0, 2, 1, 2}, {1, 2, 1, 0}, NO_STROKE, NO_STROKE, // U
    {0, 0, 0, 1}, {0, 1, 1, 2}, {1, 2, 1, 0}, NO_STROKE, NO_STROKE, // V
    {0, 0, 0, 2}, {1, 0, 1, 2}, {0, 1, 1, 2}, {0, 2, 1, 1}, NO_STROKE, // W
    {0, 0, 1, 2}, {0, 2, 1, 0}, NO_STROKE, NO_STROKE, NO_STROKE, // X
    {0, 0, 1, 1}, {1, 0, 1, 2}, NO_STROKE, NO_STROKE, NO_STROKE, // Y
    {0, 0, 1, 0}, {1, 0, 0, 2}, {0, 2, 1, 2}, NO_STROKE, NO_STROKE, // Z
    {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, // -
};
