// bench_screen.cpp -- opens the measured display surface and makes its background image.
#include "bench_screen.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/screen_size.h"
#include "gfx/gfx.h"
#include "platform/screen.h"

namespace {

constexpr int IMAGE_BPP = 24;  // the background file's depth before it is converted

// A dark scene with some variety in every row, so that the blit copies real image data.
Uint32 scene_pixel(const SDL_PixelFormat *format, int x, int y)
{
    const Uint8 red = static_cast<Uint8>((x * 7 + y * 3) & 0x3f);
    const Uint8 green = static_cast<Uint8>((x ^ y) & 0x1f);
    const Uint8 blue = static_cast<Uint8>(0x40 + ((x * y) & 0x3f));
    return SDL_MapRGB(format, red, green, blue);
}

SDL_Surface *make_background()
{
    SDL_Surface *image = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT,
                                              IMAGE_BPP, 0xff, 0xff00, 0xff0000, 0);
    if (image == nullptr) {
        return nullptr;
    }
    uint8_t *pixels = static_cast<uint8_t *>(image->pixels);
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            const Uint32 value = scene_pixel(image->format, x, y);
            uint8_t *at = pixels + y * image->pitch + x * 3;
            at[0] = static_cast<uint8_t>(value);
            at[1] = static_cast<uint8_t>(value >> 8);
            at[2] = static_cast<uint8_t>(value >> 16);
        }
    }
    SDL_Surface *converted = SDL_DisplayFormat(image);
    SDL_FreeSurface(image);
    return converted;
}

} // namespace

bool open_bench_screen(int bpp)
{
    if (screen != nullptr && screen->format->BitsPerPixel == bpp && background != nullptr) {
        return true;
    }
    // A measurement needs no window; a desktop run would otherwise open one.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    if (background != nullptr) {
        SDL_FreeSurface(background);
        background = nullptr;
    }
    screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, bpp, SDL_SWSURFACE);
    if (screen == nullptr || screen->format->BitsPerPixel != bpp) {
        fprintf(stderr, "SDL_SetVideoMode at %d bits: %s\n", bpp, SDL_GetError());
        return false;
    }
    background = make_background();
    if (background == nullptr) {
        fprintf(stderr, "background: %s\n", SDL_GetError());
        return false;
    }
    return true;
}
