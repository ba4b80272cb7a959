// test_pixels.cpp -- colours, a column's pixels and shadows, and the colour mapping.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "base/screen_size.h"
#include "gfx/gfx.h"
#include "gfx/ink.h"
#include "picture.h"
#include "platform/screen.h"

using picture::Legend;
using picture::ScreenTest;
using picture::TestScreen;

namespace {

// Draws lines, points and text through the global `screen` on memory surfaces of several pixel
// sizes, then reads the stored pixels back. The parametrised tests get their screen from the
// fixture, while the others build one and make it current themselves, because the drawing calls
// take no target. Expected values are written out as pictures or come from the surface's own
// mapping, so a colour mapping kept too long shows up as a wrong pixel.
const Colour YELLOW = make_colour(255, 255, 0);
// Lists just the yellow ink. The pictures also use '.' for a pixel left alone and 's' for the
// shadow, which need no entry here.
const Legend INK = {{'#', YELLOW}};

// The result holds red in the low byte, then green, then blue: (320, 192, 64) gives 0x40c0ff, with
// 320 clamped to 0xff. Negative values are not clamped to 0 but keep their low eight bits, so -1
// gives 0xff, -256 gives 0 and -255 gives 1.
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

class Column : public ScreenTest {};

TEST_P(Column, RunsDownEitherWayWithItsShadowOneRightAndOneDown)
{
    const std::vector<std::string> picture = {
        "#.",
        "#s",
        "#s",
        "#s",
        ".s",
    };
    // Drawn upwards from y 10 to 7: four yellow pixels in column 5, and four shadows in column 6
    // from y 8 to 11.
    draw_wrapped_line(5, 10, 5, 7, YELLOW);
    EXPECT_TRUE(picture::shows(view(), 5, 7, picture, INK));
    // A fresh screen, since on the first one the picture is already there and the second line
    // could draw nothing unnoticed.
    TestScreen other(GetParam());
    other.make_current();
    draw_wrapped_line(5, 7, 5, 10, YELLOW);
    EXPECT_TRUE(picture::shows(other, 5, 7, picture, INK));
}

TEST_P(Column, ShadowsOnlyWhereTheyFallOnTheScreen)
{
    draw_wrapped_line(319, 0, 319, 2, YELLOW);    // last column: no shadows
    draw_wrapped_line(100, 238, 100, 239, YELLOW); // last row: its shadow is lost
    draw_wrapped_line(200, 239, 200, 239, YELLOW); // the last row's point: no shadow at all
    EXPECT_EQ(view().text(319, 0, 1, 3, INK), "#\n#\n#\n");
    EXPECT_EQ(view().text(100, 238, 2, 2, INK), "#.\n#s\n");
    // The empty rectangle excludes nothing, so this counts every touched pixel: three in the last
    // column, two plus one shadow at x 100, and the single point.
    EXPECT_EQ(view().touched_outside(0, 0, 0, 0), 3 + 3 + 1);
    EXPECT_TRUE(view().guard_intact());
}

TEST_P(Column, MapsEveryColourOfAFrameToItsOwnValue)
{
    // More colours than any small cache of mappings holds, each drawn twice.
    for (int pass = 0; pass < 2; pass++) {
        // The 300 colours all differ: red tells columns 0 to 255 apart, and from 256 on, where red
        // is clamped, green falls from 255 to 212. The shadows land one row lower and so leave the
        // points being checked alone.
        for (int i = 0; i < 300; i++) {
            draw_wrapped_line(i, pass * 100, i, pass * 100, make_colour(i, 255 - i % 256, i * 7));
        }
    }
    // Read back after both passes are drawn, so a later colour that spoiled an earlier pixel would
    // be found too.
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < 300; i++) {
            ASSERT_EQ(view().read(i, pass * 100), view().map(make_colour(i, 255 - i % 256, i * 7)))
                << "column " << i;
        }
    }
}

// Without this the TEST_P cases above would not run; it makes one instance of them per pixel size.
INSTANTIATE_TEST_SUITE_P(AllPixelSizes, Column, ::testing::ValuesIn(picture::all_depths()),
                         picture::depth_name);

TEST(ColourMapping, FollowsTheScreenFromOneFormatToAnother)
{
    // Goes through the ordered pairs, equal formats included, since a mapping kept from one screen
    // can be wrong for the next in one direction and right in the other.
    for (int from : picture::all_depths()) {
        for (int to : picture::all_depths()) {
            {
                // The inner block ends this screen before the next is made, so the new one may
                // even reuse its memory; an address alone cannot tell the two apart.
                TestScreen before(from);
                before.make_current();
                draw_wrapped_line(10, 10, 10, 10, YELLOW);
                ASSERT_EQ(before.read(10, 10), before.map(YELLOW)) << from;
            }
            TestScreen after(to);
            after.make_current();
            draw_wrapped_line(10, 10, 10, 10, YELLOW);
            EXPECT_TRUE(picture::shows(after, 10, 10, {"#.", ".s"}, INK)) << from << " to " << to;
        }
    }
}

TEST(ColourMapping, FollowsAPaletteChangedUnderTheSameSurface)
{
    TestScreen view(8);
    view.make_current();
    draw_wrapped_line(10, 10, 10, 10, YELLOW);
    const uint32_t before = view.read(10, 10);
    // Turning the palette round moves each colour from index i to 255 - i, while the surface and
    // its format stay the same objects.
    SDL_Color reversed[256];
    for (int i = 0; i < 256; i++) {
        reversed[i] = view.surface()->format->palette->colors[255 - i];
    }
    SDL_SetColors(view.surface(), reversed, 0, 256);
    draw_wrapped_line(20, 10, 20, 10, YELLOW);
    EXPECT_EQ(view.read(20, 10), view.map(YELLOW));
    // Shows that yellow's index really moved; if it had not, a stale mapping would pass the line
    // above.
    EXPECT_NE(view.read(20, 10), before);
    EXPECT_EQ(view.read(21, 11), view.map(make_colour(0, 0, 0)));
}

TEST(Drawing, NeedsAScreenHoldingThePlayField)
{
    // With no screen set, a vertical line, a slanted one and a text must all return without
    // drawing.
    screen = nullptr;
    draw_wrapped_line(10, 10, 10, 20, YELLOW);
    draw_wrapped_line(0, 0, 10, 10, YELLOW);
    draw_text("8", 0, 0, 5, YELLOW);

    constexpr int W = 160, H = 120;
    // One row more than the surface has, so writes just past its end are caught as well.
    std::vector<uint16_t> memory(W * (H + 1), 0xa5a5);
    SDL_Surface *small =
        SDL_CreateRGBSurfaceFrom(memory.data(), W, H, 16, W * 2, 0xf800, 0x07e0, 0x001f, 0);
    ASSERT_NE(small, nullptr);
    screen = small;
    // Both lines cross the 160 x 120 area, the slanted one near its lower right corner, yet
    // nothing may be stored: a screen too small for the play field is refused whole, not clipped
    // to.
    draw_wrapped_line(10, 0, 10, 200, YELLOW);
    draw_wrapped_line(300, 0, 0, 230, YELLOW);
    // Cleared before the surface is freed so that the global does not dangle. The pixel memory
    // belongs to the vector and can still be read afterwards.
    screen = nullptr;
    SDL_FreeSurface(small);
    for (uint16_t word : memory) {
        ASSERT_EQ(word, 0xa5a5);
    }
}

// Pixels of two and four bytes at addresses that are no multiple of their size: drawn as any
// where words may be stored anywhere; where they may not (the handheld's ARM), nothing is
// stored, rather than words at the wrong places.
TEST(Drawing, StoresMisplacedPixelsOnlyWhereWordsGoAnywhere)
{
    struct Case {
        int bpp;
        Uint32 rmask, gmask, bmask;
    };
    const Case cases[] = {{16, 0xf800, 0x07e0, 0x001f}, {32, 0xff0000, 0xff00, 0xff}};
    for (const Case &c : cases) {
        const int bytes = c.bpp / 8;
        // Four spare bytes are a multiple of both pixel sizes, so the rows stay misplaced by the
        // same amount from top to bottom.
        const int pitch = SCREEN_WIDTH * bytes + 4;
        std::vector<uint8_t> memory(static_cast<size_t>(pitch) * SCREEN_HEIGHT + 8, 0xa5);
        // Starting one byte into the buffer puts the pixels at odd addresses; the eight extra
        // bytes above leave room for that shift.
        SDL_Surface *misplaced = SDL_CreateRGBSurfaceFrom(
            memory.data() + 1, SCREEN_WIDTH, SCREEN_HEIGHT, c.bpp, pitch, c.rmask, c.gmask,
            c.bmask, 0);
        ASSERT_NE(misplaced, nullptr);
        screen = misplaced;
        draw_wrapped_line(10, 20, 30, 20, YELLOW);
        const uint32_t yellow = SDL_MapRGB(misplaced->format, 255, 255, 0);
        // The address of pixel (10, 20), where the line starts.
        const uint8_t *const at = memory.data() + 1 + 20 * pitch + 10 * bytes;
        uint32_t stored = 0;
        if (bytes == 2) {
            uint16_t word = 0;
            // Copied bytewise because reading a word through a misaligned pointer is undefined and
            // may trap on the very machines this test is about.
            std::memcpy(&word, at, sizeof word);
            stored = word;
        } else {
            std::memcpy(&stored, at, sizeof stored);
        }
        // The whole buffer is compared, since a store rounded to an aligned address would land
        // beside the pixel and not on it.
        const std::vector<uint8_t> untouched(memory.size(), 0xa5);
        if (gfx_internal::WORDS_ANYWHERE) {
            EXPECT_EQ(stored, yellow) << c.bpp << " bits";
        } else {
            EXPECT_EQ(memory, untouched) << c.bpp << " bits";
        }
        screen = nullptr;
        SDL_FreeSurface(misplaced);
    }
}

} // namespace
