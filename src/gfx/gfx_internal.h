// gfx_internal.h -- shared inside the graphics layer only: a line's mapped ink, the stores of
// one pixel size, the shadowed span behind every line, and the polar point of an angle sum.
#ifndef ORBITSHARD_GFX_INTERNAL_H
#define ORBITSHARD_GFX_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/gfx.h"

namespace gfx_internal {

constexpr int32_t LAST_COLUMN = SCREEN_WIDTH - 1;
constexpr int32_t LAST_ROW = SCREEN_HEIGHT - 1;

// What one line needs to store its pixels: the screen's memory, and the line's colour and the
// black shadow already mapped to the screen's format.
struct Ink {
    uint8_t *pixels;
    ptrdiff_t pitch;
    int bytes_per_pixel;
    uint32_t pixel;
    uint32_t shadow;
};

// Maps `colour` and black for the format of `screen` (colour.cpp keeps the recent mappings).
void map_ink(const SDL_PixelFormat *format, Colour colour, uint32_t &pixel, uint32_t &shadow);

// Fills `ink` for drawing `colour` into `screen`; false when there is nothing to draw into: no
// screen, one smaller than the play field, or a pixel size that is never stored.
bool prepare_ink(Colour colour, Ink &ink);

template <int BYTES>
inline void store_pixel(uint8_t *at, uint32_t value)
{
    if constexpr (BYTES == 1) {
        at[0] = static_cast<uint8_t>(value);
    } else if constexpr (BYTES == 2) {
        const uint16_t low = static_cast<uint16_t>(value);
        std::memcpy(at, &low, sizeof low);
    } else if constexpr (BYTES == 3) {
        // Fixed byte order, whatever the machine's.
        at[0] = static_cast<uint8_t>(value);
        at[1] = static_cast<uint8_t>(value >> 8);
        at[2] = static_cast<uint8_t>(value >> 16);
    } else {
        static_assert(BYTES == 4, "pixels are 1 to 4 bytes");
        std::memcpy(at, &value, sizeof value);
    }
}

template <int BYTES>
inline void store_column(uint8_t *at, ptrdiff_t pitch, int32_t count, uint32_t value)
{
    for (int32_t i = 0; i < count; i++) {
        store_pixel<BYTES>(at, value);
        at += pitch;
    }
}

template <int BYTES>
inline void store_row(uint8_t *at, int32_t count, uint32_t value)
{
    for (int32_t i = 0; i < count; i++) {
        store_pixel<BYTES>(at, value);
        at += BYTES;
    }
}

// Rows top..bottom (top <= bottom) of column x, each pixel with its shadow one right and one
// down, every store kept to the play field. The shadows all fall in column x + 1 and never on
// this span's own pixels, so storing them as one run before the pixels leaves the same picture
// as alternating shadow and pixel row by row.
template <int BYTES>
inline void store_span(const Ink &ink, int32_t x, int32_t top, int32_t bottom)
{
    if (x >= -1 && x < LAST_COLUMN && top < LAST_ROW && bottom >= -1) {
        const int32_t first = top < 0 ? 0 : top + 1;
        const int32_t last = bottom < LAST_ROW ? bottom + 1 : LAST_ROW;
        store_column<BYTES>(ink.pixels + first * ink.pitch + (x + 1) * BYTES, ink.pitch,
                            last - first + 1, ink.shadow);
    }
    if (x >= 0 && x <= LAST_COLUMN && top <= LAST_ROW && bottom >= 0) {
        const int32_t first = top < 0 ? 0 : top;
        const int32_t last = bottom < LAST_ROW ? bottom : LAST_ROW;
        store_column<BYTES>(ink.pixels + first * ink.pitch + x * BYTES, ink.pitch,
                            last - first + 1, ink.pixel);
    }
}

// The end of a polar segment: radius r at the 8-degree step of angle_sum around (cx, cy).
// False when the point lies beyond the 32-bit range (it could never be drawn).
bool polar_point(int32_t r, int64_t angle_sum, int32_t cx, int32_t cy, int32_t &x, int32_t &y);

} // namespace gfx_internal

#endif
