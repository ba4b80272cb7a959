// lines.cpp -- the single-precision line rasteriser, its wrap-around and thick variants, and a
// figure's lines drawn together.
#include <cfloat>
#include <cstdint>

#include "gfx/gfx.h"
#include "gfx/ink.h"
#include "gfx/integer_rows.h"
#include "gfx/pixel_stores.h"
#include "gfx/screen_lines.h"

using namespace gfx_internal;

// Where floats are a library's calls (a machine without a floating-point unit, or the
// handheld's build), the rows of sloped lines come from integer_rows.h, which gives the same
// rows; elsewhere the float steps are the cheaper. A build can ask for the integer rows.
#ifndef ORBITSHARD_INTEGER_ROWS
#if defined(__SOFTFP__) || ORBITSHARD_HANDHELD
#define ORBITSHARD_INTEGER_ROWS 1
#else
#define ORBITSHARD_INTEGER_ROWS 0
#endif
#endif

// Each row comes from single-precision steps rounded one by one; wider intermediates would
// move rows of the lines whose exact value is a whole number.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must round every operation to float");

namespace {

bool both_within(int32_t a, int32_t b, int32_t low, int32_t high)
{
    return a >= low && a <= high && b >= low && b <= high;
}

#if !ORBITSHARD_INTEGER_ROWS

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

#endif

// The same where every row and column lies clear of the screen's last row and column, so the
// rows need no clamp and every shadow falls on the screen. The store pointer runs along the
// line instead of being worked out from the row at every column: a span is stored from the row
// where the last one ended (top down going down the screen, bottom up going up), and the next
// span starts on the same row one column on. Within a span no store falls on another, so their
// order does not change the picture, and a pixel and the shadow of the row above it, which lies
// just right of it, are stored as one. This is one column's span of `rows_below_top` rows
// under its first, `at` pointing at that; it returns where the next column's span starts.
// SHALLOW: the line has fewer rows to go than columns, so no span has more than one row under
// its first (see store_sloped).
template <int BYTES, bool DOWN, bool SHALLOW>
inline uint8_t *store_clear_span(uint8_t *at, ptrdiff_t pitch, ptrdiff_t shadow_offset,
                                 ptrdiff_t column_step, const ShadowedPixel<BYTES> &pair,
                                 uint32_t pixel, uint32_t shadow, int32_t rows_below_top)
{
    if (SHALLOW) {
        if (DOWN) {
            store_pixel<BYTES>(at, pixel);
            if (rows_below_top != 0) {
                at += pitch;
                pair.store(at);
            }
            store_pixel<BYTES>(at + shadow_offset, shadow);
        } else {
            store_pixel<BYTES>(at + shadow_offset, shadow);
            if (rows_below_top != 0) {
                pair.store(at);
                at -= pitch;
            }
            store_pixel<BYTES>(at, pixel);
        }
        return at + column_step;
    }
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

// The rows under a span's first, from the row at its column to the row at the next.
template <bool DOWN>
inline int32_t rows_between(int32_t row, int32_t next)
{
    return DOWN ? next - row : row - next;
}

#if !ORBITSHARD_INTEGER_ROWS

// The spans of such a line from column x on, stopping before x2, `row` being its row at x.
template <int BYTES, bool DOWN, bool SHALLOW>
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
    uint8_t *at = ink.pixels + row * ink.pitch + x * BYTES;
    // Four columns a pass, their rows worked out side by side: each is still the single-precision
    // product and sum rounded one by one and truncated, as a column's row alone would be. The
    // rows of the last pass's columns past the line's end are worked out but not used.
    typedef float Floats __attribute__((vector_size(4 * sizeof(float))));
    typedef int32_t Rows __attribute__((vector_size(4 * sizeof(int32_t))));
    constexpr int32_t COLUMNS_A_PASS = 4;
    const float pass_step = COLUMNS_A_PASS * float_step;
    const Floats slopes = {m, m, m, m};
    const Floats intercepts = {b, b, b, b};
    const Floats steps = {pass_step, pass_step, pass_step, pass_step};
    const float fx = static_cast<float>(x);
    Floats columns_on = {fx + float_step, fx + 2 * float_step, fx + 3 * float_step,
                         fx + 4 * float_step};
    int32_t columns = x2 > x ? x2 - x : x - x2;
    for (; columns >= COLUMNS_A_PASS; columns -= COLUMNS_A_PASS) {
        const Rows rows = __builtin_convertvector(intercepts + slopes * columns_on, Rows);
        columns_on += steps;
        // Written out, as the compiler keeps a loop over them.
        at = store_clear_span<BYTES, DOWN, SHALLOW>(at, pitch, shadow_offset, column_step, pair,
                                                    pixel, shadow,
                                                    rows_between<DOWN>(row, rows[0]));
        at = store_clear_span<BYTES, DOWN, SHALLOW>(at, pitch, shadow_offset, column_step, pair,
                                                    pixel, shadow,
                                                    rows_between<DOWN>(rows[0], rows[1]));
        at = store_clear_span<BYTES, DOWN, SHALLOW>(at, pitch, shadow_offset, column_step, pair,
                                                    pixel, shadow,
                                                    rows_between<DOWN>(rows[1], rows[2]));
        at = store_clear_span<BYTES, DOWN, SHALLOW>(at, pitch, shadow_offset, column_step, pair,
                                                    pixel, shadow,
                                                    rows_between<DOWN>(rows[2], rows[3]));
        row = rows[3];
    }
    if (columns > 0) {
        const Rows rows = __builtin_convertvector(intercepts + slopes * columns_on, Rows);
        for (int32_t i = 0; i < columns; i++) {
            at = store_clear_span<BYTES, DOWN, SHALLOW>(at, pitch, shadow_offset, column_step,
                                                        pair, pixel, shadow,
                                                        rows_between<DOWN>(row, rows[i]));
            row = rows[i];
        }
    }
}

// As the rows are monotonic, the rows at the two ends bound all the others; when they and the
// columns keep clear of the last row and column, the columns are stored without bounds tests.
template <int BYTES, bool DOWN>
void store_sloped(const Ink &ink, float b, float m, int32_t x1, int32_t x2, bool shallow)
{
    const int32_t first_row = static_cast<int32_t>(b + m * static_cast<float>(x1));
    const int32_t last_row = static_cast<int32_t>(b + m * static_cast<float>(x2));
    const int32_t low = DOWN ? first_row : last_row;
    const int32_t high = DOWN ? last_row : first_row;
    // The far end's column is never drawn.
    const int32_t right_column = x2 > x1 ? x2 - 1 : x1;
    if (low >= 0 && high < LAST_ROW && right_column < LAST_COLUMN) {
        // A shallow line's spans are of one row or two. Where the exact row y1 + rise * j /
        // columns is not whole, it lies at least 1 / columns from a whole number, and single
        // precision misses it by under 0.03 / columns for ends on the screen, so the float
        // truncates to its floor; where it is whole, the float is that row or one short. The
        // exact rows move by one at most and are never whole at two columns side by side.
        if (shallow) {
            store_clear_columns<BYTES, DOWN, true>(ink, b, m, x1, x2, first_row);
        } else {
            store_clear_columns<BYTES, DOWN, false>(ink, b, m, x1, x2, first_row);
        }
    } else {
        store_edge_columns<BYTES, DOWN>(ink, b, m, x1, x2, row_at(b, m, static_cast<float>(x1)));
    }
}

#else

// The integer rows' counterparts of the edge columns, the clear columns and the sloped line
// above, `line` standing at the column where the spans start and `row` being its row there; the
// rows are the float steps' own.
template <int BYTES, bool DOWN>
void store_edge_columns(const Ink &ink, integer_rows::Line line, int32_t x2, int32_t row)
{
    const ptrdiff_t column_step = line.step * BYTES;
    const ptrdiff_t pitch = ink.pitch;
    uint8_t *column = ink.pixels + line.x * BYTES;
    for (int32_t x = line.x; x != x2; x = line.x, column += column_step) {
        const int32_t next = integer_rows::next_row(line);
        const int32_t top = DOWN ? row : next;
        const int32_t bottom = DOWN ? next : row;
        store_column_span<BYTES>(column + top * pitch, pitch, x, top, bottom, ink.pixel,
                                 ink.shadow);
        row = next;
    }
}

template <int BYTES, bool DOWN, bool SHALLOW>
void store_clear_columns(const Ink &ink, integer_rows::Line line, int32_t row)
{
    const ptrdiff_t column_step = line.step * BYTES;
    const ptrdiff_t pitch = ink.pitch;
    const ptrdiff_t shadow_offset = ink.pitch + BYTES;
    const ShadowedPixel<BYTES> pair(ink.pixel, ink.shadow);
    uint8_t *at = ink.pixels + row * ink.pitch + line.x * BYTES;
    for (int32_t columns = line.run; columns > 0; columns--) {
        const int32_t next = integer_rows::next_row(line);
        at = store_clear_span<BYTES, DOWN, SHALLOW>(at, pitch, shadow_offset, column_step, pair,
                                                    ink.pixel, ink.shadow,
                                                    rows_between<DOWN>(row, next));
        row = next;
    }
}

// No row is negative, nor further down the screen than the exact row of the end further down.
template <int BYTES, bool DOWN>
void store_sloped(const Ink &ink, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool shallow)
{
    const integer_rows::Line line = integer_rows::start_line(x1, y1, x2, y2);
    const int32_t first_row = integer_rows::first_row(line);
    const int32_t high = DOWN ? y2 : y1;
    const int32_t right_column = x2 > x1 ? x2 - 1 : x1;
    if (high < LAST_ROW && right_column < LAST_COLUMN) {
        if (shallow) {
            store_clear_columns<BYTES, DOWN, true>(ink, line, first_row);
        } else {
            store_clear_columns<BYTES, DOWN, false>(ink, line, first_row);
        }
    } else {
        store_edge_columns<BYTES, DOWN>(ink, line, x2, first_row);
    }
}

#endif

// Both ends are on the screen. Columns go in the direction of travel, one span each from the
// line's row at the column to its row at the next column; the order matters, since a span's
// shadow may cover the span drawn just before it. Inline, as a call of its own is a noticeable
// part of a short line's cost.
template <int BYTES>
inline void rasterise(const Ink &ink, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (store_straight_line<BYTES>(ink, x1, y1, x2, y2)) {
        return;
    }
#if ORBITSHARD_INTEGER_ROWS
    const int32_t rows = y2 > y1 ? y2 - y1 : y1 - y2;
    const bool shallow = rows < (x2 > x1 ? x2 - x1 : x1 - x2);
    if (y2 > y1) {
        store_sloped<BYTES, true>(ink, x1, y1, x2, y2, shallow);
    } else {
        store_sloped<BYTES, false>(ink, x1, y1, x2, y2, shallow);
    }
#else
    const float m = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    const float b = static_cast<float>(y1) - m * static_cast<float>(x1);
    const int32_t rows = y2 > y1 ? y2 - y1 : y1 - y2;
    const bool shallow = rows < (x2 > x1 ? x2 - x1 : x1 - x2);
    if (y2 > y1) {
        store_sloped<BYTES, true>(ink, b, m, x1, x2, shallow);
    } else {
        store_sloped<BYTES, false>(ink, b, m, x1, x2, shallow);
    }
#endif
}

} // namespace

// Every part of the line is inlined into this one call (and into draw_wrapped_segments'): left
// to itself the compiler moves some pixel sizes' lines out into calls of their own, which then
// cost more than their stores for a short line. It is itself never inlined, as its copies would
// be large.
__attribute__((flatten, noinline)) void gfx_internal::draw_line_on_screen(Pen &pen, int32_t x1,
                                                                         int32_t y1, int32_t x2,
                                                                         int32_t y2)
{
    if (!pen.ready()) {
        return;
    }
    with_pixel_size(pen.ink, [&](auto bytes) {
        rasterise<bytes()>(pen.ink, x1, y1, x2, y2);
    });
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
// Not inlined into the callers that inline everything else: copies are few.
__attribute__((noinline)) void draw_wrapped_copies(Pen &pen, int32_t x1, int32_t y1, int32_t x2,
                                                   int32_t y2)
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

namespace {

// Segments in colours of their own into the held screen, whose memory and black every one of
// them shares: each takes only its colour's mapping.
template <int BYTES>
void store_wrapped_segments(Ink &ink, const Segment *segments, int count)
{
    for (int i = 0; i < count; i++) {
        const Segment &segment = segments[i];
        if (on_screen(segment.x1, segment.y1) && on_screen(segment.x2, segment.y2)) {
            map_held_pixel(segment.colour, ink);
            rasterise<BYTES>(ink, segment.x1, segment.y1, segment.x2, segment.y2);
        } else {
            Pen pen(segment.colour);
            draw_wrapped_copies(pen, segment.x1, segment.y1, segment.x2, segment.y2);
        }
    }
}

} // namespace

__attribute__((flatten)) void draw_wrapped_segments(const Segment *segments, int count)
{
    // Without a held screen there is no shared ink to start from; each segment gets its pen.
    if (held_surface.holders == 0) {
        for (int i = 0; i < count; i++) {
            const Segment &segment = segments[i];
            draw_wrapped_line(segment.x1, segment.y1, segment.x2, segment.y2, segment.colour);
        }
        return;
    }
    if (!held_surface.drawable) {
        return;
    }
    Ink ink = held_surface.ink;
    with_pixel_size(ink, [&](auto bytes) {
        store_wrapped_segments<bytes()>(ink, segments, count);
    });
}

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
