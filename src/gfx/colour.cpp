// colour.cpp -- packed colours and their mapping to the screen's pixel format.
#include <cstring>

#include "gfx/gfx_internal.h"

namespace {

constexpr int32_t COMPONENT_MAX = 255;

// A frame draws a few hundred lines in a few dozen colours, and one SDL_MapRGB costs as much as
// storing a whole short line, so recent mappings are kept per colour for the format in use.
constexpr int MAPPED_SLOTS = 256;
constexpr uint32_t SLOT_USED = 0x80000000u;
constexpr uint32_t RGB_BITS = 0x00ffffffu;

struct MappedColour {
    uint32_t key;    // the colour's red, green and blue with SLOT_USED; 0 for an empty slot
    uint32_t pixel;
};

// The format the slots belong to. The pointer alone is not enough: a freed surface's format
// can come back at the same address describing other pixels.
struct MappedFormat {
    const SDL_PixelFormat *format;
    uint8_t bytes_per_pixel;
    uint32_t rmask, gmask, bmask, amask;
};

MappedFormat mapped_format;
uint32_t mapped_black;
MappedColour mapped[MAPPED_SLOTS];

uint32_t clamp_component(int32_t value)
{
    if (value > COMPONENT_MAX) {
        return COMPONENT_MAX;
    }
    return static_cast<uint32_t>(value) & 0xffu;
}

bool is_mapped_format(const SDL_PixelFormat *format)
{
    return format == mapped_format.format && format->BytesPerPixel == mapped_format.bytes_per_pixel
        && format->Rmask == mapped_format.rmask && format->Gmask == mapped_format.gmask
        && format->Bmask == mapped_format.bmask && format->Amask == mapped_format.amask;
}

void adopt_format(const SDL_PixelFormat *format)
{
    mapped_format = {format, format->BytesPerPixel, format->Rmask, format->Gmask, format->Bmask,
                     format->Amask};
    mapped_black = SDL_MapRGB(format, 0, 0, 0);
    std::memset(mapped, 0, sizeof mapped);
}

Uint8 red_of(Colour colour) { return static_cast<Uint8>(colour); }
Uint8 green_of(Colour colour) { return static_cast<Uint8>(colour >> 8); }
Uint8 blue_of(Colour colour) { return static_cast<Uint8>(colour >> 16); }

} // namespace

Colour make_colour(int32_t r, int32_t g, int32_t b)
{
    return clamp_component(r) | clamp_component(g) << 8 | clamp_component(b) << 16;
}

namespace gfx_internal {

void map_ink(const SDL_PixelFormat *format, Colour colour, uint32_t &pixel, uint32_t &shadow)
{
    // A palette can be changed under the same format, so its mappings are never kept.
    if (format->palette != nullptr) {
        pixel = SDL_MapRGB(format, red_of(colour), green_of(colour), blue_of(colour));
        shadow = SDL_MapRGB(format, 0, 0, 0);
        return;
    }
    if (!is_mapped_format(format)) {
        adopt_format(format);
    }
    const uint32_t key = (colour & RGB_BITS) | SLOT_USED;
    MappedColour &slot = mapped[(key * 2654435761u) >> 24];
    if (slot.key != key) {
        slot.key = key;
        slot.pixel = SDL_MapRGB(format, red_of(colour), green_of(colour), blue_of(colour));
    }
    pixel = slot.pixel;
    shadow = mapped_black;
}

} // namespace gfx_internal
