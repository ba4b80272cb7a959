// guarded_screen.h -- a 320x240 test surface over guarded memory of its own, and pictures of it
// written as text with one character per pixel; no test framework, so tools can use it too.
#ifndef ORBITSHARD_TEST_GUARDED_SCREEN_H
#define ORBITSHARD_TEST_GUARDED_SCREEN_H

#include <SDL.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gfx.h"

namespace picture {

// Characters of a picture: '.' untouched, 's' black (a shadow or a black line), the characters
// of a legend for the other colours drawn, and '?' for any other value.
using Legend = std::vector<std::pair<char, Colour>>;

// A 320x240 surface of `bpp` bits (8 with a 3-3-2 palette) over memory of its own, filled with
// a dark brown "untouched" value. Each row is followed by padding and the last row by spare
// rows, all holding a guard byte, so that a store outside the play field shows.
class TestScreen {
public:
    explicit TestScreen(int bpp);
    ~TestScreen();
    TestScreen(const TestScreen &) = delete;
    TestScreen &operator=(const TestScreen &) = delete;

    SDL_Surface *surface() const { return surface_; }
    void make_current() const;   // points `screen` at this surface
    uint32_t map(Colour colour) const;
    uint32_t read(int x, int y) const;  // the stored value, bits 0-7 from the first byte
    uint32_t untouched() const { return untouched_; }

    // The rectangle at (x0, y0) with the given size as text, rows ending in '\n'.
    std::string text(int x0, int y0, int w, int h, const Legend &legend) const;
    // Count of pixels outside the rectangle that are not untouched.
    int touched_outside(int x0, int y0, int w, int h) const;
    bool guard_intact() const;

private:
    std::vector<uint8_t> memory_;
    SDL_Surface *surface_ = nullptr;
    uint32_t untouched_ = 0;
};

} // namespace picture

#endif
