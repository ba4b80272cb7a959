// picture.h -- test screens for the drawing code, and pictures of them written as text with
// one character per pixel.
#ifndef ORBITSHARD_TEST_PICTURE_H
#define ORBITSHARD_TEST_PICTURE_H

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "shell/screen.h"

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

// Compares the rectangle at (x0, y0) covered by `rows` with them, and requires every other
// pixel to be untouched and the guard bytes intact.
::testing::AssertionResult shows(const TestScreen &screen, int x0, int y0,
                                 const std::vector<std::string> &rows, const Legend &legend);

// True when no pixel of the play field was stored and the guard bytes are intact.
::testing::AssertionResult untouched(const TestScreen &screen);

// Pixel-for-pixel equality of two screens of one pixel size.
::testing::AssertionResult same_pixels(const TestScreen &a, const TestScreen &b);

// The pixel sizes every drawing test runs at, and a test name for each.
std::vector<int> all_depths();
std::string depth_name(const ::testing::TestParamInfo<int> &info);

// A test over one pixel size, drawing into a fresh screen of that size made the current one.
class ScreenTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override;
    void TearDown() override;
    TestScreen &view() { return *view_; }

private:
    std::unique_ptr<TestScreen> view_;
};

} // namespace picture

#endif
