// pixel_stores.h -- inside the graphics layer only: the stores of one pixel size, from a pixel
// to a straight line's run.
#ifndef ORBITSHARD_GFX_PIXEL_STORES_H
#define ORBITSHARD_GFX_PIXEL_STORES_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "gfx/ink.h"

namespace gfx_internal {

// `value` stored as the machine stores it at an address that is a multiple of ALIGNMENT. A
// copy of a few bytes would do on most processors, but where words cannot be stored unaligned
// (the handheld's) the compilers make it a library call for every pixel; a type of the
// address's alignment makes it the stores it needs there and a single store elsewhere.
template <typename T, size_t ALIGNMENT = 1>
inline void store_unaligned(uint8_t *at, T value)
{
    typedef T Unaligned __attribute__((aligned(ALIGNMENT), may_alias));
    *reinterpret_cast<Unaligned *>(at) = value;
}

// The alignment a pixel's address is known to have (see WORDS_ANYWHERE).
template <int BYTES>
constexpr size_t PIXEL_ALIGNMENT = WORDS_ANYWHERE || BYTES == 3 ? 1 : BYTES;

template <int BYTES>
inline void store_pixel(uint8_t *at, uint32_t value)
{
    if constexpr (BYTES == 1) {
        at[0] = static_cast<uint8_t>(value);
    } else if constexpr (BYTES == 2) {
        store_unaligned<uint16_t, PIXEL_ALIGNMENT<2>>(at, static_cast<uint16_t>(value));
    } else if constexpr (BYTES == 3) {
        // Fixed byte order, whatever the machine's.
        at[0] = static_cast<uint8_t>(value);
        at[1] = static_cast<uint8_t>(value >> 8);
        at[2] = static_cast<uint8_t>(value >> 16);
    } else {
        static_assert(BYTES == 4, "pixels are 1 to 4 bytes");
        store_unaligned<uint32_t, PIXEL_ALIGNMENT<4>>(at, value);
    }
}

template <int BYTES>
inline void store_column(uint8_t *at, ptrdiff_t pitch, int32_t count, uint32_t value)
{
    for (uint8_t *const end = at + count * pitch; at != end; at += pitch) {
        store_pixel<BYTES>(at, value);
    }
}

// A run along one row. The pixel value repeated across a 64-bit word is the same bytes in
// either byte order, and a word stored at a whole number of pixels from the run's start covers
// whole pixels, so a run of a word or more is stored a word at a time, its last word ending
// where the run ends (overlapping the one before, with the same bytes).
template <int BYTES>
inline void store_row(uint8_t *at, int32_t count, uint32_t value)
{
    if constexpr (BYTES != 3) {
        constexpr ptrdiff_t WORD = 8;
        const ptrdiff_t bytes = static_cast<ptrdiff_t>(count) * BYTES;
        if (bytes >= WORD) {
            constexpr uint64_t LANES = BYTES == 1 ? 0x0101010101010101u
                                     : BYTES == 2 ? 0x0001000100010001u
                                                  : 0x0000000100000001u;
            constexpr uint64_t LANE_MASK = BYTES == 4 ? 0xffffffffu : (1u << (8 * BYTES)) - 1;
            const uint64_t word = (value & LANE_MASK) * LANES;
            uint8_t *const last_word = at + bytes - WORD;
            for (; at < last_word; at += WORD) {
                store_unaligned<uint64_t, PIXEL_ALIGNMENT<BYTES>>(at, word);
            }
            store_unaligned<uint64_t, PIXEL_ALIGNMENT<BYTES>>(last_word, word);
            return;
        }
    }
    for (uint8_t *const end = at + count * BYTES; at != end; at += BYTES) {
        store_pixel<BYTES>(at, value);
    }
}

// At least one row of a column, `at` pointing at the first, each with its shadow one right and
// one down, where every shadow falls on the screen. The shadows lie in the next column, never
// on these pixels, so a shadow may be stored after its pixel.
template <int BYTES>
inline void store_shadowed_column(uint8_t *at, ptrdiff_t pitch, int32_t count, uint32_t pixel,
                                  uint32_t shadow)
{
    do {
        store_pixel<BYTES>(at, pixel);
        store_pixel<BYTES>(at + pitch + BYTES, shadow);
        at += pitch;
        count--;
    } while (count > 0);
}

// A pixel's bytes then its shadow's, as a pixel and the shadow of the row above it lie side by
// side in memory: one store of twice the pixel size puts both (two for three-byte pixels, for
// which there is no such word, and where a word cannot be stored at any address).
template <int BYTES>
class ShadowedPixel {
    static constexpr bool SEPARATE = BYTES == 3 || !WORDS_ANYWHERE;

public:
    ShadowedPixel(uint32_t pixel, uint32_t shadow) : pixel_(pixel), shadow_(shadow)
    {
        if constexpr (!SEPARATE) {
            uint8_t bytes[2 * BYTES];
            store_pixel<BYTES>(bytes, pixel);
            store_pixel<BYTES>(bytes + BYTES, shadow);
            std::memcpy(&both_, bytes, sizeof both_);
        }
    }

    void store(uint8_t *at) const
    {
        if constexpr (SEPARATE) {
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
inline void store_tall_shadowed_column(uint8_t *at, ptrdiff_t pitch, int32_t count,
                                       uint32_t pixel, uint32_t shadow)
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

// Rows top..bottom of column x, `at` pointing at row top, all on the screen, each pixel with its
// shadow where that falls on the screen too.
template <int BYTES>
inline void store_column_span(uint8_t *at, ptrdiff_t pitch, int32_t x, int32_t top,
                              int32_t bottom, uint32_t pixel, uint32_t shadow)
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

// A level line's rows are exactly y1 (its slope is zero), so each column's span is the one
// pixel of row y1 and the shadows all fall in the row below: two plain runs.
template <int BYTES>
inline void store_level_line(const Ink &ink, int32_t x1, int32_t x2, int32_t y)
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

// A vertical line, top to bottom, on the screen.
template <int BYTES>
inline void store_vertical_line(const Ink &ink, int32_t x, int32_t top, int32_t bottom)
{
    uint8_t *const at = ink.pixels + top * ink.pitch + x * BYTES;
    if (x < LAST_COLUMN && bottom < LAST_ROW) {
        store_tall_shadowed_column<BYTES>(at, ink.pitch, bottom - top + 1, ink.pixel, ink.shadow);
    } else {
        store_column_span<BYTES>(at, ink.pitch, x, top, bottom, ink.pixel, ink.shadow);
    }
}

// A line on the screen that runs along a column or a row, stored; false for a sloped one.
template <int BYTES>
inline bool store_straight_line(const Ink &ink, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (x1 == x2) {
        store_vertical_line<BYTES>(ink, x1, y1 < y2 ? y1 : y2, y1 < y2 ? y2 : y1);
        return true;
    }
    if (y1 == y2) {
        store_level_line<BYTES>(ink, x1, x2, y1);
        return true;
    }
    return false;
}

} // namespace gfx_internal

#endif
