// lines.cpp -- the single-precision line rasteriser and its wrap-around and thick variants.
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "gfx/gfx_internal.h"

using namespace gfx_internal;

// Each row comes from single-precision steps rounded one by one; wider intermediates would
// move rows of the lines whose exact value is a whole number.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must round every operation to float");

namespace {

bool both_within(int32_t a, int32_t b, int32_t low, int32_t high)
{
    return a >= low && a <= high && b >= low && b <= high;
}

// A level line's rows are exactly y1 (its slope is zero), so each column's span is the one
// pixel of row y1 and the shadows all fall in the row below: two plain runs.
template <int BYTES>
void store_level_line(const Ink &ink, int32_t x1, int32_t x2, int32_t y)
{
    // The far end's column is never drawn.
    const int32_t first = x1 < x2 ? x1 : x2 + 1;
    const int32_t last = x1 < x2 ? x2 - 1 : x1;
    uint8_t *at = ink.pixels + y * ink.pitch + first * BYTES;
    if (y < LAST_ROW) {
        const int32_t shadow_last = last < LAST_COLUMN ? last + 1 : LAST_COLUMN;
        store_row<BYTES>(at + ink.pitch + BYTES, shadow_last - first, ink.shadow);
    }
    store_row<BYTES>(at, last - first + 1, ink.pixel);
}

// The line's row at column fx: single-precision steps, truncated toward zero. With both ends
// on the screen the rounding errors stay far below a row, so the row stays on the screen too;
// the clamp only guards the stores.
int32_t row_at(float b, float m, float fx)
{
    const int32_t row = static_cast<int32_t>(b + m * fx);
    if (static_cast<uint32_t>(row) > static_cast<uint32_t>(LAST_ROW)) {
        return row < 0 ? 0 : LAST_ROW;
    }
    return row;
}

// Rows top..bottom of column x, `at` pointing at row top, all on the screen, each pixel with its
// shadow where that falls on the screen too.
template <int BYTES>
void store_column_span(uint8_t *at, ptrdiff_t pitch, int32_t x, int32_t top, int32_t bottom,
                       uint32_t pixel, uint32_t shadow)
{
    if (x < LAST_COLUMN && bottom < LAST_ROW) {
        store_shadowed_column<BYTES>(at, pitch, bottom - top + 1, pixel, shadow);
        return;
    }
    // The shadows of the last column and of the last row fall off the screen.
    if (x < LAST_COLUMN) {
        store_column<BYTES>(at + pitch + BYTES, pitch, LAST_ROW - top, shadow);
    }
    store_column<BYTES>(at, pitch, bottom - top + 1, pixel);
}

// A pixel's bytes then its shadow's, as a pixel and the shadow of the row above it lie side by
// side in memory: one store of twice the pixel size puts both (two for three-byte pixels, for
// which there is no such word).
template <int BYTES>
class ShadowedPixel {
public:
    ShadowedPixel(uint32_t pixel, uint32_t shadow) : pixel_(pixel), shadow_(shadow)
    {
        if constexpr (BYTES != 3) {
            uint8_t bytes[2 * BYTES];
            store_pixel<BYTES>(bytes, pixel);
            store_pixel<BYTES>(bytes + BYTES, shadow);
            std::memcpy(&both_, bytes, sizeof both_);
        }
    }

    void store(uint8_t *at) const
    {
        if constexpr (BYTES == 3) {
            store_pixel<BYTES>(at, pixel_);
            store_pixel<BYTES>(at + BYTES, shadow_);
        } else {
            store_unaligned(at, both_);
        }
    }

private:
    using Both = std::conditional_t<BYTES == 1, uint16_t,
                                    std::conditional_t<BYTES == 2, uint32_t, uint64_t>>;
    uint32_t pixel_;
    uint32_t shadow_;
    Both both_ = 0;
};

// A column of a vertical line, often tall: the top pixel, then each lower pixel with the shadow
// of the row above it, four rows a pass, then the bottom's shadow. Every shadow falls on the
// screen, and no store on another.
template <int BYTES>
void store_tall_shadowed_column(uint8_t *at, ptrdiff_t pitch, int32_t count, uint32_t pixel,
                                uint32_t shadow)
{
    constexpr int32_t ROWS_A_PASS = 4;
    const ShadowedPixel<BYTES> pair(pixel, shadow);
    store_pixel<BYTES>(at, pixel);
    int32_t rows_below = count - 1;
    for (; rows_below >= ROWS_A_PASS; rows_below -= ROWS_A_PASS) {
        pair.store(at + pitch);
        pair.store(at + 2 * pitch);
        pair.store(at + 3 * pitch);
        at += ROWS_A_PASS * pitch;
        pair.store(at);
    }
    for (; rows_below > 0; rows_below--) {
        at += pitch;
        pair.store(at);
    }
    store_pixel<BYTES>(at + pitch + BYTES, shadow);
}

template <int BYTES>
void store_vertical_line(const Ink &ink, int32_t x, int32_t top, int32_t bottom)
{
    uint8_t *const at = ink.pixels + top * ink.pitch + x * BYTES;
    if (x < LAST_COLUMN && bottom < LAST_ROW) {
        store_tall_shadowed_column<BYTES>(at, ink.pitch, bottom - top + 1, ink.pixel, ink.shadow);
    } else {
        store_column_span<BYTES>(at, ink.pitch, x, top, bottom, ink.pixel, ink.shadow);
    }
}

// The spans of a sloped line from column x on, stopping before x2, `row` being the line's row
// at x, where some row or column may reach the screen's last row or column. Rounding is
// monotonic, so the computed rows move one way only, as the exact ones do: going down the
// screen each span runs from the row at its column to the row at the next, going up the other
// way round.
template <int BYTES, bool DOWN>
void store_edge_columns(const Ink &ink, float b, float m, int32_t x, int32_t x2, int32_t row)
{
    const int32_t step = x2 > x ? 1 : -1;
    // Column numbers stay exact as floats, so stepping the float is converting the integer.
    const float float_step = static_cast<float>(step);
    const ptrdiff_t column_step = step * BYTES;
    const ptrdiff_t pitch = ink.pitch;
    float fx = static_cast<float>(x);
    uint8_t *column = ink.pixels + x * BYTES;
    for (; x != x2; x += step, column += column_step) {
        fx += float_step;
        const int32_t next = row_at(b, m, fx);
        const int32_t top = DOWN ? row : next;
        const int32_t bottom = DOWN ? next : row;
        store_column_span<BYTES>(column + top * pitch, pitch, x, top, bottom, ink.pixel,
                                 ink.shadow);
        row = next;
    }
}

// The same where every row and column lies clear of the screen's last row and column, so the
// rows need no clamp and every shadow falls on the screen. The store pointer runs along the
// line instead of being worked out from the row at every column: a span is stored from the row
// where the last one ended (top down going down the screen, bottom up going up), and the next
// span starts on the same row one column on. Within a span no store falls on another, so their
// order does not change the picture, and a pixel and the shadow of the row above it, which lies
// just right of it, are stored as one. This is one column's span of `rows_below_top` rows
// under its first, `at` pointing at that; it returns where the next column's span starts.
template <int BYTES, bool DOWN>
inline uint8_t *store_clear_span(uint8_t *at, ptrdiff_t pitch, ptrdiff_t shadow_offset,
                                 ptrdiff_t column_step, const ShadowedPixel<BYTES> &pair,
                                 uint32_t pixel, uint32_t shadow, int32_t rows_below_top)
{
    // Two rows a pass, as the loop's own steps would otherwise cost as much as the stores.
    if (DOWN) {
        store_pixel<BYTES>(at, pixel);
        for (; rows_below_top >= 2; rows_below_top -= 2) {
            pair.store(at + pitch);
            at += 2 * pitch;
            pair.store(at);
        }
        if (rows_below_top > 0) {
            at += pitch;
            pair.store(at);
        }
        store_pixel<BYTES>(at + shadow_offset, shadow);
    } else {
        store_pixel<BYTES>(at + shadow_offset, shadow);
        for (; rows_below_top >= 2; rows_below_top -= 2) {
            pair.store(at);
            pair.store(at - pitch);
            at -= 2 * pitch;
        }
        if (rows_below_top > 0) {
            pair.store(at);
            at -= pitch;
        }
        store_pixel<BYTES>(at, pixel);
    }
    return at + column_step;
}

// The spans of such a line from column x on, stopping before x2, `row` being its row at x.
template <int BYTES, bool DOWN>
void store_clear_columns(const Ink &ink, float b, float m, int32_t x, int32_t x2, int32_t row)
{
    const int32_t step = x2 > x ? 1 : -1;
    const float float_step = static_cast<float>(step);
    const ptrdiff_t column_step = step * BYTES;
    const ptrdiff_t pitch = ink.pitch;
    const ptrdiff_t shadow_offset = ink.pitch + BYTES;
    const uint32_t pixel = ink.pixel;
    const uint32_t shadow = ink.shadow;
    const ShadowedPixel<BYTES> pair(pixel, shadow);
    float fx = static_cast<float>(x);
    uint8_t *at = ink.pixels + row * ink.pitch + x * BYTES;
    // Three columns a pass, which cuts the loop's own steps and keeps the rows of the columns
    // between in registers of their own; the rows are the float stepped once a column as ever.
    // (Four a pass costs more: the compiler then stops inlining the line's parts.)
    constexpr int32_t COLUMNS_A_PASS = 3;
    int32_t columns = x2 > x ? x2 - x : x - x2;
    for (; columns >= COLUMNS_A_PASS; columns -= COLUMNS_A_PASS) {
        fx += float_step;
        const int32_t second = static_cast<int32_t>(b + m * fx);
        fx += float_step;
        const int32_t third = static_cast<int32_t>(b + m * fx);
        fx += float_step;
        const int32_t next = static_cast<int32_t>(b + m * fx);
        at = store_clear_span<BYTES, DOWN>(at, pitch, shadow_offset, column_step, pair, pixel,
                                           shadow, DOWN ? second - row : row - second);
        at = store_clear_span<BYTES, DOWN>(at, pitch, shadow_offset, column_step, pair, pixel,
                                           shadow, DOWN ? third - second : second - third);
        at = store_clear_span<BYTES, DOWN>(at, pitch, shadow_offset, column_step, pair, pixel,
                                           shadow, DOWN ? next - third : third - next);
        row = next;
    }
    for (; columns > 0; columns--) {
        fx += float_step;
        const int32_t next = static_cast<int32_t>(b + m * fx);
        at = store_clear_span<BYTES, DOWN>(at, pitch, shadow_offset, column_step, pair, pixel,
                                           shadow, DOWN ? next - row : row - next);
        row = next;
    }
}

// As the rows are monotonic, the rows at the two ends bound all the others; when they and the
// columns keep clear of the last row and column, the columns are stored without bounds tests.
template <int BYTES, bool DOWN>
void store_sloped(const Ink &ink, float b, float m, int32_t x1, int32_t x2)
{
    const int32_t first_row = static_cast<int32_t>(b + m * static_cast<float>(x1));
    const int32_t last_row = static_cast<int32_t>(b + m * static_cast<float>(x2));
    const int32_t low = DOWN ? first_row : last_row;
    const int32_t high = DOWN ? last_row : first_row;
    // The far end's column is never drawn.
    const int32_t right_column = x2 > x1 ? x2 - 1 : x1;
    if (low >= 0 && high < LAST_ROW && right_column < LAST_COLUMN) {
        store_clear_columns<BYTES, DOWN>(ink, b, m, x1, x2, first_row);
    } else {
        store_edge_columns<BYTES, DOWN>(ink, b, m, x1, x2, row_at(b, m, static_cast<float>(x1)));
    }
}

// Both ends are on the screen. Columns go in the direction of travel, one span each from the
// line's row at the column to its row at the next column; the order matters, since a span's
// shadow may cover the span drawn just before it. Inline, as a call of its own is a noticeable
// part of a short line's cost.
template <int BYTES>
inline void rasterise(const Ink &ink, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (x1 == x2) {
        const int32_t top = y1 < y2 ? y1 : y2;
        const int32_t bottom = y1 < y2 ? y2 : y1;
        store_vertical_line<BYTES>(ink, x1, top, bottom);
        return;
    }
    if (y1 == y2) {
        store_level_line<BYTES>(ink, x1, x2, y1);
        return;
    }
    const float m = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    const float b = static_cast<float>(y1) - m * static_cast<float>(x1);
    if (y2 > y1) {
        store_sloped<BYTES, true>(ink, b, m, x1, x2);
    } else {
        store_sloped<BYTES, false>(ink, b, m, x1, x2);
    }
}

} // namespace

void gfx_internal::draw_line_on_screen(Pen &pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!pen.ready()) {
        return;
    }
    switch (pen.ink.bytes_per_pixel) {
    case 1:
        rasterise<1>(pen.ink, x1, y1, x2, y2);
        break;
    case 2:
        rasterise<2>(pen.ink, x1, y1, x2, y2);
        break;
    case 3:
        rasterise<3>(pen.ink, x1, y1, x2, y2);
        break;
    default:
        rasterise<4>(pen.ink, x1, y1, x2, y2);
        break;
    }
}

namespace {

void draw_line_with(Pen &pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (on_screen(x1, y1) && on_screen(x2, y2)) {
        draw_line_on_screen(pen, x1, y1, x2, y2);
    }
}

} // namespace

namespace gfx_internal {

// A copy shifted by a whole screen can only be drawn when both ends lie within one screen
// beyond the same edge; other copies are skipped before their shifted coordinates are formed,
// which would overflow for ends near the limits of the 32-bit range.
void draw_wrapped_copies(Pen &pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (x1 < 0 || x2 < 0) {
        if (both_within(x1, x2, -SCREEN_WIDTH, -1)) {
            draw_line_with(pen, x1 + SCREEN_WIDTH, y1, x2 + SCREEN_WIDTH, y2);
        }
    } else if (x1 > LAST_COLUMN || x2 > LAST_COLUMN) {
        if (both_within(x1, x2, SCREEN_WIDTH, 2 * SCREEN_WIDTH - 1)) {
            draw_line_with(pen, x1 - SCREEN_WIDTH, y1, x2 - SCREEN_WIDTH, y2);
        }
    }
    if (y1 < 0 || y2 < 0) {
        if (both_within(y1, y2, -SCREEN_HEIGHT, -1)) {
            draw_line_with(pen, x1, y1 + SCREEN_HEIGHT, x2, y2 + SCREEN_HEIGHT);
        }
    } else if (y1 > LAST_ROW || y2 > LAST_ROW) {
        if (both_within(y1, y2, SCREEN_HEIGHT, 2 * SCREEN_HEIGHT - 1)) {
            draw_line_with(pen, x1, y1 - SCREEN_HEIGHT, x2, y2 - SCREEN_HEIGHT);
        }
    }
}

} // namespace gfx_internal

void draw_wrapped_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour)
{
    Pen pen(colour);
    gfx_internal::draw_wrapped_line(pen, x1, y1, x2, y2);
}

void draw_thick_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour)
{
    Pen pen(colour);
    gfx_internal::draw_wrapped_line(pen, x1, y1, x2, y2);
    // An end at the top of the 32-bit range has no neighbour there; such a line and all its
    // copies lie far off the screen.
    if (x1 == INT32_MAX || y1 == INT32_MAX || x2 == INT32_MAX || y2 == INT32_MAX) {
        return;
    }
    gfx_internal::draw_wrapped_line(pen, x1 + 1, y1 + 1, x2 + 1, y2 + 1);
}
