// gfx_internal.h -- shared inside the graphics layer only: a line's mapped ink, the held screen,
// the wrapped line's pieces, the near-range polar arithmetic and the stores of one pixel size.
#ifndef ORBITSHARD_GFX_INTERNAL_H
#define ORBITSHARD_GFX_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <SDL.h>

#include "base/trig.h"
#include "gfx/gfx.h"
#include "shell/screen.h"
#include "shell/screen_size.h"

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

// A frame draws a few hundred lines in a few dozen colours, and one SDL_MapRGB costs as much as
// storing a whole short line, so colour.cpp keeps recent mappings for the format in use.
constexpr int MAPPED_SLOTS = 1024;
constexpr uint32_t SLOT_USED = 0x80000000u;
constexpr uint32_t RGB_BITS = 0x00ffffffu;

struct MappedColour {
    uint32_t key;    // the colour's red, green and blue with SLOT_USED; 0 for an empty slot
    uint32_t pixel;
};

// The format the slots belong to, by what decides a mapping without a palette: pixel size and
// masks. Its address would not do, as a freed surface's format can come back at the same
// address describing other pixels.
struct MappedFormat {
    uint32_t rmask, gmask, bmask, amask;
    uint8_t bytes_per_pixel;  // 0 until the first mapping
};

extern MappedFormat mapped_format;        // the format of the kept mappings
extern uint32_t mapped_black;             // black in that format
extern MappedColour mapped[MAPPED_SLOTS]; // kept mappings by a hash of the colour

inline bool is_mapped_format(const SDL_PixelFormat *format)
{
    return format->BytesPerPixel == mapped_format.bytes_per_pixel
        && format->Rmask == mapped_format.rmask && format->Gmask == mapped_format.gmask
        && format->Bmask == mapped_format.bmask && format->Amask == mapped_format.amask;
}

inline MappedColour &mapped_slot(uint32_t key)
{
    return mapped[(key * 2654435761u) >> 22];
}

// Makes the kept mappings those of `format` (one without a palette), all of them dropped.
void keep_mappings_for(const SDL_PixelFormat *format);

// Maps through SDL_MapRGB and keeps the result where the format allows it.
void map_ink_slowly(const SDL_PixelFormat *format, Colour colour, uint32_t &pixel,
                    uint32_t &shadow);

// The colour and black in `format`. A palette can be changed under the same format, so
// palette formats are always mapped afresh.
inline void map_ink(const SDL_PixelFormat *format, Colour colour, uint32_t &pixel, uint32_t &shadow)
{
    if (format->palette == nullptr && is_mapped_format(format)) {
        const uint32_t key = (colour & RGB_BITS) | SLOT_USED;
        const MappedColour &slot = mapped_slot(key);
        if (slot.key == key) {
            pixel = slot.pixel;
            shadow = mapped_black;
            return;
        }
    }
    map_ink_slowly(format, colour, pixel, shadow);
}

// Whether words can be stored at any address. Where they cannot (the handheld's ARM), a pixel
// of two or four bytes is stored as one word at an address that is a multiple of its size,
// which the screens SDL makes always give, and a pixel and its shadow as two such stores;
// elsewhere a word may fall anywhere.
#if defined(__arm__) && !defined(__ARM_FEATURE_UNALIGNED)
constexpr bool WORDS_ANYWHERE = false;
#else
constexpr bool WORDS_ANYWHERE = true;
#endif

// Whether the pixels of `surface` can be stored as words of their size.
inline bool pixels_storable(const SDL_Surface *surface)
{
    const unsigned bytes = surface->format->BytesPerPixel;
    if (WORDS_ANYWHERE || (bytes != 2 && bytes != 4)) {
        return true;
    }
    return reinterpret_cast<uintptr_t>(surface->pixels) % bytes == 0
        && static_cast<unsigned>(surface->pitch) % bytes == 0;
}

// False when there is nothing to draw into: no screen, one smaller than the play field (the
// lines store without asking the surface's size), a pixel size that is never stored, or
// pixels that cannot be stored as words of their size.
inline bool is_drawable(const SDL_Surface *surface)
{
    return surface != nullptr && surface->pixels != nullptr && surface->format != nullptr
        && surface->w >= SCREEN_WIDTH && surface->h >= SCREEN_HEIGHT
        && surface->format->BytesPerPixel >= 1 && surface->format->BytesPerPixel <= 4
        && pixels_storable(surface);
}

// The screen as the outermost live HeldScreen (gfx.h) found it.
struct HeldSurface {
    int holders;              // HeldScreen objects alive
    bool locked;              // the outermost one locked the screen (where SDL_MUSTLOCK says so)
    bool drawable;            // is_drawable(screen)
    bool kept;                // no palette, and the kept mappings are for its format
    const SDL_PixelFormat *format;
    // Its memory, and where the mappings are kept black in its format: every pen's ink but
    // the colour.
    Ink ink;
};

extern HeldSurface held_surface;          // the held screen, while holders is above 0

// Puts `colour` into `ink`, which is the held screen's, drawable.
inline void map_held_pixel(Colour colour, Ink &ink)
{
    if (held_surface.kept) {
        const uint32_t key = (colour & RGB_BITS) | SLOT_USED;
        const MappedColour &slot = mapped_slot(key);
        if (slot.key == key) {
            ink.pixel = slot.pixel;
            return;
        }
    }
    map_ink_slowly(held_surface.format, colour, ink.pixel, ink.shadow);
}

// Fills `ink` for drawing `colour` into `screen`; false when there is nothing to draw into.
inline bool prepare_ink(Colour colour, Ink &ink)
{
    if (held_surface.holders > 0) {
        if (!held_surface.drawable) {
            return false;
        }
        ink = held_surface.ink;
        map_held_pixel(colour, ink);
        return true;
    }
    const SDL_Surface *surface = screen;
    if (!is_drawable(surface)) {
        return false;
    }
    ink.bytes_per_pixel = surface->format->BytesPerPixel;
    ink.pixels = static_cast<uint8_t *>(surface->pixels);
    ink.pitch = surface->pitch;
    map_ink(surface->format, colour, ink.pixel, ink.shadow);
    return true;
}

// The lines of one colour that one drawing call makes, as a text's strokes or a thick line's
// two passes: the colour is mapped for the first of them that reaches the screen and kept for
// the rest, as nothing changes the screen in between.
class Pen {
public:
    explicit Pen(Colour colour) : colour_(colour) {}

    // False when there is nothing to draw into; `ink` is filled once this is true.
    bool ready()
    {
        if (state_ == State::UNPREPARED) {
            state_ = prepare_ink(colour_, ink) ? State::READY : State::NO_SCREEN;
        }
        return state_ == State::READY;
    }

    Ink ink;

private:
    enum class State { UNPREPARED, READY, NO_SCREEN };
    Colour colour_;
    State state_ = State::UNPREPARED;
};

// Calls store(std::integral_constant<int, BYTES>()) for the ink's pixel size: the one choice
// between the stores of each size. is_drawable admits sizes 1 to 4 only, so any other than 1 to
// 3 is 4.
template <typename Store>
inline void with_pixel_size(const Ink &ink, Store &&store)
{
    switch (ink.bytes_per_pixel) {
    case 1:
        store(std::integral_constant<int, 1>());
        break;
    case 2:
        store(std::integral_constant<int, 2>());
        break;
    case 3:
        store(std::integral_constant<int, 3>());
        break;
    default:
        store(std::integral_constant<int, 4>());
        break;
    }
}

// One line in the pen's colour, for a line whose ends are both known to be on the screen.
void draw_line_on_screen(Pen &pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The copies of draw_wrapped_line for a line with an end off the screen.
void draw_wrapped_copies(Pen &pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

inline bool on_screen(int32_t x, int32_t y)
{
    return static_cast<uint32_t>(x) <= static_cast<uint32_t>(LAST_COLUMN)
        && static_cast<uint32_t>(y) <= static_cast<uint32_t>(LAST_ROW);
}

// draw_wrapped_line with the pen's colour. The common case, a line on the screen, of which no
// copy can be, is tested where the line is drawn.
inline void draw_wrapped_line(Pen &pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (on_screen(x1, y1) && on_screen(x2, y2)) {
        draw_line_on_screen(pen, x1, y1, x2, y2);
    } else {
        draw_wrapped_copies(pen, x1, y1, x2, y2);
    }
}

// The values the world keeps (radii of a few dozen pixels, the sum of two angles of 0..359,
// centres near the screen) by a wide margin: there every product and sum of a polar point fits
// 32 bits.
constexpr int32_t NEAR_RADIUS = (1 << 20) - 1;
constexpr int32_t NEAR_CENTRE = 1 << 30;
constexpr int32_t NEAR_OFFSET = 1 << 30;  // a multiple of 1024 above any such product

inline bool is_near_centre(int32_t cx, int32_t cy)
{
    return cx >= -NEAR_CENTRE && cx <= NEAR_CENTRE && cy >= -NEAR_CENTRE && cy <= NEAR_CENTRE;
}

inline bool is_near_polar(int32_t r, int64_t angle_sum, int32_t cx, int32_t cy)
{
    return angle_sum >= 0 && angle_sum < 2 * FULL_TURN && r >= -NEAR_RADIUS && r <= NEAR_RADIUS
        && is_near_centre(cx, cy);
}

// The arithmetic shift right by 10 of a product below 2^30 either way: the offset makes it
// positive, where the shift of the unsigned value is the same.
inline int32_t near_scaled_down(int32_t product)
{
    return static_cast<int32_t>(static_cast<uint32_t>(product + NEAR_OFFSET) >> TABLE_SHIFT)
        - (NEAR_OFFSET >> TABLE_SHIFT);
}

// polar_point where is_near_polar holds, in 32 bits.
inline void near_polar_point(int32_t r, int32_t angle_sum, int32_t cx, int32_t cy, int32_t &x,
                             int32_t &y)
{
    const int32_t step = (angle_sum < FULL_TURN ? angle_sum : angle_sum - FULL_TURN) >> STEP_SHIFT;
    x = cx + near_scaled_down(r * TURN.cosine[step]);
    // Rows grow downwards, so the sine is subtracted.
    y = cy - near_scaled_down(r * TURN.sine[step]);
}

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
