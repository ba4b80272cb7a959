// pixels.cpp -- the bounds-tested pixel store and the vertical span with its drop shadow.
#include "gfx/pixels.h"

#include "gfx/gfx_internal.h"

using namespace gfx_internal;

// Pixel size is known only at run time, so both functions switch on it once to pick a store
// compiled for that size. The first clips a single mapped value against screen and surface; the
// second readies an ink from a colour, then hands over an ordered span.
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
    const ptrdiff_t pitch = surface->pitch;
    // Pitch counts bytes, padding included: with 2-byte pixels and a pitch of 640, (3, 2) lies
    // 1286 bytes in.
    uint8_t *at = static_cast<uint8_t *>(surface->pixels) + y * pitch + x * bytes;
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

void draw_span(int32_t x, int32_t y1, int32_t y2, Colour colour)
{
    Ink ink;
    if (!prepare_ink(colour, ink)) {
        return;
    }
    // The ends may come in either order: 9 and 4 give top 4, bottom 9.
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
