// plain_line.cpp -- the plain line, and the proof that it stores what the game's line stores.
#include "plain_line.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

#include "base/screen_size.h"
#include "platform/screen.h"

namespace {

constexpr int32_t LAST_COLUMN = SCREEN_WIDTH - 1;
constexpr int32_t LAST_ROW = SCREEN_HEIGHT - 1;
constexpr int RANDOM_LINES = 1500;
constexpr int32_t SHORT_REACH = 6;  // a short line's far end lies this close or closer
constexpr int32_t MARGIN = 4;       // ends this far off the screen test the rejection

bool on_screen(int32_t x, int32_t y)
{
    return x >= 0 && x <= LAST_COLUMN && y >= 0 && y <= LAST_ROW;
}

// Stores an already mapped pixel value if (x, y) is on the screen, three-byte pixels in the
// game's fixed byte order.
void plot_pixel(SDL_Surface *surface, int32_t x, int32_t y, uint32_t pixel)
{
    if (!on_screen(x, y)) {
        return;
    }
    const int bytes = surface->format->BytesPerPixel;
    uint8_t *at = static_cast<uint8_t *>(surface->pixels) + y * surface->pitch + x * bytes;
    if (bytes == 2) {
        const uint16_t low = static_cast<uint16_t>(pixel);
        std::memcpy(at, &low, sizeof low);
    } else if (bytes == 4) {
        std::memcpy(at, &pixel, sizeof pixel);
    } else {
        for (int i = 0; i < bytes; i++) {
            at[i] = static_cast<uint8_t>(pixel >> (8 * i));
        }
    }
}

void plain_span(int32_t x, int32_t y1, int32_t y2, Colour colour)
{
    if (y1 > y2) {
        const int32_t swap = y1;
        y1 = y2;
        y2 = swap;
    }
    for (int32_t y = y1; y <= y2; y++) {
        plot_pixel(screen, x + 1, y + 1, SDL_MapRGB(screen->format, 0, 0, 0));
        plot_pixel(screen, x, y,
                   SDL_MapRGB(screen->format, colour & 0xff, (colour >> 8) & 0xff,
                              (colour >> 16) & 0xff));
    }
}

// A small fixed generator, so the lines are the same on every run and leave rand() alone.
struct LineDice {
    uint32_t state = 0x2545f491u;

    int32_t roll(int32_t low, int32_t high)
    {
        state = state * 1664525u + 1013904223u;
        return low + static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(high - low + 1));
    }
};

struct Line {
    int32_t x1, y1, x2, y2;
    Colour colour;
};

bool same_picture(const SDL_Surface *a, const SDL_Surface *b)
{
    const size_t row_bytes = static_cast<size_t>(SCREEN_WIDTH) * a->format->BytesPerPixel;
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        if (std::memcmp(static_cast<const uint8_t *>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t *>(b->pixels) + y * b->pitch, row_bytes) != 0) {
            return false;
        }
    }
    return true;
}

SDL_Surface *surface_like(const SDL_Surface *model)
{
    const SDL_PixelFormat *f = model->format;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_WIDTH, SCREEN_HEIGHT, f->BitsPerPixel,
                                f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

} // namespace

void plain_draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour)
{
    if (!on_screen(x1, y1) || !on_screen(x2, y2)) {
        return;
    }
    if (x1 == x2) {
        plain_span(x1, y1, y2, colour);
        return;
    }
    const float m = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    const float b = static_cast<float>(y1) - m * static_cast<float>(x1);
    const int32_t s = x2 > x1 ? 1 : -1;
    for (int32_t x = x1; x != x2; x += s) {
        const int32_t ya = static_cast<int32_t>(b + m * static_cast<float>(x));
        const int32_t yb = static_cast<int32_t>(b + m * static_cast<float>(x + s));
        plain_span(x, ya, yb, colour);
    }
}

bool plain_line_matches_game_line()
{
    SDL_Surface *const display = screen;
    SDL_Surface *fast = surface_like(display);
    SDL_Surface *plain = surface_like(display);
    if (fast == nullptr || plain == nullptr) {
        fprintf(stderr, "reference check: %s\n", SDL_GetError());
        return false;
    }
    SDL_BlitSurface(background, nullptr, fast, nullptr);
    SDL_BlitSurface(background, nullptr, plain, nullptr);

    LineDice dice;
    bool same = true;
    for (int i = 0; i < RANDOM_LINES && same; i++) {
        Line line;
        line.x1 = dice.roll(-MARGIN, LAST_COLUMN + MARGIN);
        line.y1 = dice.roll(-MARGIN, LAST_ROW + MARGIN);
        // Every other line is short, where the ends and the shadows meet most.
        const bool short_line = i % 2 == 0;
        line.x2 = short_line ? line.x1 + dice.roll(-SHORT_REACH, SHORT_REACH)
                             : dice.roll(-MARGIN, LAST_COLUMN + MARGIN);
        line.y2 = short_line ? line.y1 + dice.roll(-SHORT_REACH, SHORT_REACH)
                             : dice.roll(-MARGIN, LAST_ROW + MARGIN);
        line.colour = make_colour(dice.roll(0, 255), dice.roll(0, 255), dice.roll(0, 255));
        // The game draws a line with both ends on the screen as it is; its copies across the
        // edges are no part of the plain line.
        screen = fast;
        if (on_screen(line.x1, line.y1) && on_screen(line.x2, line.y2)) {
            draw_wrapped_line(line.x1, line.y1, line.x2, line.y2, line.colour);
        }
        screen = plain;
        plain_draw_line(line.x1, line.y1, line.x2, line.y2, line.colour);
        if (!same_picture(fast, plain)) {
            fprintf(stderr, "plain line differs from the game's at %d bits: (%d, %d) to (%d, %d)\n",
                    display->format->BitsPerPixel, line.x1, line.y1, line.x2, line.y2);
            same = false;
        }
    }
    screen = display;
    SDL_FreeSurface(fast);
    SDL_FreeSurface(plain);
    return same;
}
