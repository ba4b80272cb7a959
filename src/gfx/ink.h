// ink.h -- inside the graphics layer only: a line's ink mapped to the screen's format,
// the kept mappings, the held screen, the pen, and the one choice of pixel size.
#ifndef ORBITSHARD_GFX_INK_H
#define ORBITSHARD_GFX_INK_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <SDL.h>

#include "gfx/gfx.h"
#include "platform/screen.h"
#include "base/screen_size.h"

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

} // namespace gfx_internal

#endif
