// test_pixels.cpp -- colours, the bounds-tested pixel store, spans and the colour mapping.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/pixels.h"
#include "shell/screen.h"
#include "picture.h"

using picture::Legend;
using picture::ScreenTest;
using picture::TestScreen;

namespace {

const Colour YELLOW = make_colour(255, 255, 0);
const Legend INK = {{'#', YELLOW}};

TEST(MakeColour, ClampsAboveAndKeepsTheLowBitsOtherwise)
{
    struct Case {
        int32_t r, g, b;
        Colour expected;
    };
    const Case cases[] = {
        {320, 192, 64, 0x40c0ff},
        {255, 0, 256, 0xff00ff},
        {0, 0, 0, 0x000000},
        {1, 2, 3, 0x030201},
        {INT32_MAX, 380, 256, 0xffffff},
        {-1, -256, -255, 0x0100ff},
        {INT32_MIN, 0, 0, 0x000000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(make_colour(c.r, c.g, c.b), c.expected) << c.r << ", " << c.g << ", " << c.b;
    }
}

class PlotPixel : public ScreenTest {};

TEST_P(PlotPixel, StoresTheValueAtBothCornersInTheFixedByteOrder)
{
    SDL_Surface *surface = view().surface();
    const int bytes = surface->format->BytesPerPixel;
    plot_pixel(surface, 0, 0, 0xde1234abu);
    plot_pixel(surface, 319, 239, 0x00563412u);
    const uint8_t *first = static_cast<const uint8_t *>(surface->pixels);
    const uint8_t *last = first + 239 * surface->pitch + 319 * bytes;
    const uint32_t masks[] = {0, 0xff, 0xffff, 0xffffff, 0xffffffff};
    EXPECT_EQ(view().read(0, 0), 0xde1234abu & masks[bytes]);
    EXPECT_EQ(view().read(319, 239), 0x00563412u & masks[bytes]);
    if (bytes == 3) {
        const uint8_t low_first[] = {0xab, 0x34, 0x12};
        EXPECT_EQ(std::memcmp(first, low_first, 3), 0);
        const uint8_t low_last[] = {0x12, 0x34, 0x56};
        EXPECT_EQ(std::memcmp(last, low_last, 3), 0);
    }
    EXPECT_EQ(view().touched_outside(0, 0, 1, 1), 1);
    EXPECT_TRUE(view().guard_intact());
}

TEST_P(PlotPixel, StoresNothingOffTheScreen)
{
    const int32_t positions[][2] = {
        {320, 0}, {0, 240}, {-1, 5}, {5, -1},
        {INT32_MAX, 0}, {0, INT32_MIN}, {INT32_MIN, INT32_MAX},
    };
    for (const auto &p : positions) {
        plot_pixel(view().surface(), p[0], p[1], 0);
    }
    EXPECT_TRUE(picture::untouched(view()));
}

TEST_P(PlotPixel, StoresNothingForAPixelSizeItDoesNotKnow)
{
    SDL_PixelFormat *format = view().surface()->format;
    const Uint8 real = format->BytesPerPixel;
    for (Uint8 unknown : {0, 5, 8}) {
        format->BytesPerPixel = unknown;
        plot_pixel(view().surface(), 1, 1, 0);
        plot_pixel(view().surface(), 319, 239, 0);
    }
    format->BytesPerPixel = real;
    EXPECT_TRUE(picture::untouched(view()));
}

INSTANTIATE_TEST_SUITE_P(AllPixelSizes, PlotPixel, ::testing::ValuesIn(picture::all_depths()),
                         picture::depth_name);

TEST(PlotPixelSmallSurface, KeepsToTheSurface)
{
    constexpr int W = 100, H = 50, PITCH = 400;
    std::vector<uint32_t> memory(PITCH / 4 * (H + 1), 0xa5a5a5a5u);
    SDL_Surface *small =
        SDL_CreateRGBSurfaceFrom(memory.data(), W, H, 32, PITCH, 0xff0000, 0xff00, 0xff, 0);
    ASSERT_NE(small, nullptr);
    plot_pixel(small, 99, 49, 7);
    plot_pixel(small, 100, 0, 7);
    plot_pixel(small, 0, 50, 7);
    plot_pixel(small, 319, 239, 7);
    SDL_FreeSurface(small);
    for (size_t i = 0; i < memory.size(); i++) {
        EXPECT_EQ(memory[i], i == 49 * 100 + 99 ? 7u : 0xa5a5a5a5u) << "word " << i;
    }
}

class Span : public ScreenTest {};

TEST_P(Span, RunsDownEitherWayWithItsShadowOneRightAndOneDown)
{
    const std::vector<std::string> picture = {
        "#.",
        "#s",
        "#s",
        "#s",
        ".s",
    };
    draw_span(5, 10, 7, YELLOW);
    EXPECT_TRUE(picture::shows(view(), 5, 7, picture, INK));
    TestScreen other(GetParam());
    other.make_current();
    draw_span(5, 7, 10, YELLOW);
    EXPECT_TRUE(picture::shows(other, 5, 7, picture, INK));
}

TEST_P(Span, ShadowsOnlyWhereTheyFallOnTheScreen)
{
    draw_span(319, 0, 2, YELLOW);    // last column: no shadows
    draw_span(100, 238, 239, YELLOW); // last row: its shadow is lost
    draw_span(-1, 50, 51, YELLOW);   // off the left edge: only the shadows
    draw_span(200, -3, 1, YELLOW);   // above the top: the shadow of row -1 still shows
    EXPECT_EQ(view().text(319, 0, 1, 3, INK), "#\n#\n#\n");
    EXPECT_EQ(view().text(100, 238, 2, 2, INK), "#.\n#s\n");
    EXPECT_EQ(view().text(0, 50, 1, 3, INK), ".\ns\ns\n");
    EXPECT_EQ(view().text(200, 0, 2, 3, INK), "#s\n#s\n.s\n");
    EXPECT_EQ(view().touched_outside(0, 0, 0, 0), 3 + 3 + 2 + 5);
    EXPECT_TRUE(view().guard_intact());
}

TEST_P(Span, HandlesTheWholeRangeOfRowsAndColumns)
{
    draw_span(5, INT32_MIN, INT32_MAX, YELLOW);
    draw_span(INT32_MAX, 0, 10, YELLOW);
    draw_span(INT32_MIN, 0, 10, YELLOW);
    draw_span(50, INT32_MAX, INT32_MAX, YELLOW);
    draw_span(50, INT32_MIN, INT32_MIN, YELLOW);
    const std::vector<std::string> picture(240, "#s");
    EXPECT_TRUE(picture::shows(view(), 5, 0, picture, INK));
}

TEST_P(Span, MapsEveryColourOfAFrameToItsOwnValue)
{
    // More colours than any small cache of mappings holds, each drawn twice.
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < 300; i++) {
            draw_span(i, pass * 100, pass * 100, make_colour(i, 255 - i % 256, i * 7));
        }
    }
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < 300; i++) {
            ASSERT_EQ(view().read(i, pass * 100), view().map(make_colour(i, 255 - i % 256, i * 7)))
                << "column " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPixelSizes, Span, ::testing::ValuesIn(picture::all_depths()),
                         picture::depth_name);

TEST(ColourMapping, FollowsTheScreenFromOneFormatToAnother)
{
    for (int from : picture::all_depths()) {
        for (int to : picture::all_depths()) {
            {
                TestScreen before(from);
                before.make_current();
                draw_span(10, 10, 10, YELLOW);
                ASSERT_EQ(before.read(10, 10), before.map(YELLOW)) << from;
            }
            TestScreen after(to);
            after.make_current();
            draw_span(10, 10, 10, YELLOW);
            EXPECT_TRUE(picture::shows(after, 10, 10, {"#.", ".s"}, INK)) << from << " to " << to;
        }
    }
}

TEST(ColourMapping, FollowsAPaletteChangedUnderTheSameSurface)
{
    TestScreen view(8);
    view.make_current();
    draw_span(10, 10, 10, YELLOW);
    const uint32_t before = view.read(10, 10);
    SDL_Color reversed[256];
    for (int i = 0; i < 256; i++) {
        reversed[i] = view.surface()->format->palette->colors[255 - i];
    }
    SDL_SetColors(view.surface(), reversed, 0, 256);
    draw_span(20, 10, 10, YELLOW);
    EXPECT_EQ(view.read(20, 10), view.map(YELLOW));
    EXPECT_NE(view.read(20, 10), before);
    EXPECT_EQ(view.read(21, 11), view.map(make_colour(0, 0, 0)));
}

TEST(Drawing, NeedsAScreenHoldingThePlayField)
{
    screen = nullptr;
    draw_span(10, 10, 20, YELLOW);
    draw_line(0, 0, 10, 10, YELLOW);
    draw_text("8", 0, 0, 5, YELLOW);

    constexpr int W = 160, H = 120;
    std::vector<uint16_t> memory(W * (H + 1), 0xa5a5);
    SDL_Surface *small =
        SDL_CreateRGBSurfaceFrom(memory.data(), W, H, 16, W * 2, 0xf800, 0x07e0, 0x001f, 0);
    ASSERT_NE(small, nullptr);
    screen = small;
    draw_span(10, 0, 200, YELLOW);
    draw_line(300, 0, 0, 230, YELLOW);
    screen = nullptr;
    SDL_FreeSurface(small);
    for (uint16_t word : memory) {
        ASSERT_EQ(word, 0xa5a5);
    }
}

} // namespace
