// colour.cpp -- packed colours and the kept mappings of colours to the screen's pixel format.
#include <cstring>

#include "gfx/gfx_internal.h"

namespace {

Uint8 red_of(Colour colour) { return static_cast<Uint8>(colour); }
Uint8 green_of(Colour colour) { return static_cast<Uint8>(colour >> 8); }
Uint8 blue_of(Colour colour) { return static_cast<Uint8>(colour >> 16); }

} // namespace

namespace gfx_internal {

MappedFormat mapped_format;
uint32_t mapped_black;
MappedColour mapped[MAPPED_SLOTS];

void map_ink_slowly(const SDL_PixelFormat *format, Colour colour, uint32_t &pixel,
                    uint32_t &shadow)
{
    pixel = SDL_MapRGB(format, red_of(colour), green_of(colour), blue_of(colour));
    if (format->palette != nullptr) {
        shadow = SDL_MapRGB(format, 0, 0, 0);
        return;
    }
    if (!is_mapped_format(format)) {
        mapped_format = {format->Rmask, format->Gmask, format->Bmask, format->Amask,
                         format->BytesPerPixel};
        mapped_black = SDL_MapRGB(format, 0, 0, 0);
        std::memset(mapped, 0, sizeof mapped);
    }
    const uint32_t key = (colour & RGB_BITS) | SLOT_USED;
    MappedColour &slot = mapped_slot(key);
    slot.key = key;
    slot.pixel = pixel;
    shadow = mapped_black;
}

} // namespace gfx_internal
