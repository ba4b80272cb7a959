// colour.cpp -- the kept mappings of colours to the screen's pixel format, and the screen held
// for a stretch of drawing.
#include <cstring>

#include "gfx/ink.h"

namespace {

// Turns colours, red in the lowest byte, into the screen's pixel values, keeping the results for
// one pixel format at a time, and holds the screen locked over a stretch of drawing. The outermost
// HeldScreen locks and fills held_surface; nested ones share it, and the last one gone unlocks.
Uint8 red_of(Colour colour) { return static_cast<Uint8>(colour); }
Uint8 green_of(Colour colour) { return static_cast<Uint8>(colour >> 8); }
Uint8 blue_of(Colour colour) { return static_cast<Uint8>(colour >> 16); }

} // namespace

namespace gfx_internal {

MappedFormat mapped_format;
uint32_t mapped_black;
MappedColour mapped[MAPPED_SLOTS];

HeldSurface held_surface;

void keep_mappings_for(const SDL_PixelFormat *format)
{
    mapped_format = {format->Rmask, format->Gmask, format->Bmask, format->Amask,
                     format->BytesPerPixel};
    mapped_black = SDL_MapRGB(format, 0, 0, 0);
    // Pixels mapped for the former format would be wrong in this one, so every slot is emptied.
    std::memset(mapped, 0, sizeof mapped);
}

void map_ink_slowly(const SDL_PixelFormat *format, Colour colour, uint32_t &pixel,
                    uint32_t &shadow)
{
    pixel = SDL_MapRGB(format, red_of(colour), green_of(colour), blue_of(colour));
    // A palette's colours can change while the masks stay the same, so these mappings are not
    // kept.
    if (format->palette != nullptr) {
        shadow = SDL_MapRGB(format, 0, 0, 0);
        return;
    }
    if (!is_mapped_format(format)) {
        keep_mappings_for(format);
    }
    // The mark keeps black, whose colour bits are all 0, from matching a slot cleared to zero.
    const uint32_t key = (colour & RGB_BITS) | SLOT_USED;
    MappedColour &slot = mapped_slot(key);
    slot.key = key;
    slot.pixel = pixel;
    shadow = mapped_black;
}

} // namespace gfx_internal

using gfx_internal::held_surface;

HeldScreen::HeldScreen()
{
    if (held_surface.holders++ > 0) {
        return;
    }
    const SDL_Surface *surface = screen;
    held_surface.locked = surface != nullptr;
    if (held_surface.locked) {
        lock_screen();
    }
    held_surface.drawable = gfx_internal::is_drawable(surface);
    if (!held_surface.drawable) {
        return;
    }
    const SDL_PixelFormat *format = surface->format;
    held_surface.format = format;
    // The pixel pointer is read after the lock, as SDL may make it valid only while locked.
    held_surface.ink = {static_cast<uint8_t *>(surface->pixels), surface->pitch,
                        format->BytesPerPixel, 0, 0};
    held_surface.kept = format->palette == nullptr;
    if (held_surface.kept) {
        if (!gfx_internal::is_mapped_format(format)) {
            gfx_internal::keep_mappings_for(format);
        }
        held_surface.ink.shadow = gfx_internal::mapped_black;
    }
}

HeldScreen::~HeldScreen()
{
    // With no screen at the outermost constructor, no lock was taken and none is given back.
    if (--held_surface.holders == 0 && held_surface.locked) {
        unlock_screen();
    }
}
