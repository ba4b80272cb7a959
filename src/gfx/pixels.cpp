// pixels.cpp -- the bounds-tested pixel store and the vertical span with its drop shadow.
#include "gfx/gfx_internal.h"
#include "shell/shell.h"

using namespace gfx_internal;

namespace {

// The play field is a fixed 320x240 and the lines store without asking the surface's size, so
// a smaller screen (never made by the game) is not drawn into at all.
bool holds_play_field(const SDL_Surface *surface)
{
    return surface != nullptr && surface->pixels != nullptr && surface->format != nullptr
        && surface->w >= SCREEN_WIDTH && surface->h >= SCREEN_HEIGHT;
}

} // namespace

void plot_pixel(SDL_Surface *surface, int32_t x, int32_t y, uint32_t pixel)
{
    if (x < 0 || x > LAST_COLUMN || y < 0 || y > LAST_ROW) {
        return;
    }
    // Any surface can be given; one smaller than the play field keeps its own bounds.
    if (surface == nullptr || surface->pixels == nullptr || surface->format == nullptr
        || x >= surface->w || y >= surface->h) {
        return;
    }
    const int bytes = surface->format->BytesPerPixel;
    uint8_t *at = static_cast<uint8_t *>(surface->pixels) + y * static_cast<ptrdiff_t>(surface->pitch)
        + x * bytes;
    switch (bytes) {
    case 1:
        store_pixel<1>(at, pixel);
        break;
    case 2:
        store_pixel<2>(at, pixel);
        break;
    case 3:
        store_pixel<3>(at, pixel);
        break;
    case 4:
        store_pixel<4>(at, pixel);
        break;
    default:
        break;
    }
}

namespace gfx_internal {

bool prepare_ink(Colour colour, Ink &ink)
{
    if (!holds_play_field(screen)) {
        return false;
    }
    ink.bytes_per_pixel = screen->format->BytesPerPixel;
    if (ink.bytes_per_pixel < 1 || ink.bytes_per_pixel > 4) {
        return false;
    }
    ink.pixels = static_cast<uint8_t *>(screen->pixels);
    ink.pitch = screen->pitch;
    map_ink(screen->format, colour, ink.pixel, ink.shadow);
    return true;
}

} // namespace gfx_internal

void draw_span(int32_t x, int32_t y1, int32_t y2, Colour colour)
{
    Ink ink;
    if (!prepare_ink(colour, ink)) {
        return;
    }
    const int32_t top = y1 < y2 ? y1 : y2;
    const int32_t bottom = y1 < y2 ? y2 : y1;
    switch (ink.bytes_per_pixel) {
    case 1:
        store_span<1>(ink, x, top, bottom);
        break;
    case 2:
        store_span<2>(ink, x, top, bottom);
        break;
    case 3:
        store_span<3>(ink, x, top, bottom);
        break;
    default:
        store_span<4>(ink, x, top, bottom);
        break;
    }
}
