// test_held_screen.cpp -- drawing while the screen is held: the same picture as without, at every
// pixel size, and a screen of another format or one too small to draw into taken as it is.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "gfx/gfx.h"
#include "picture.h"
#include "platform/screen.h"

using picture::ScreenTest;
using picture::TestScreen;

namespace {

const Colour ORANGE = make_colour(255, 128, 0);
const Colour GREEN = make_colour(0, 200, 0);

// Lines of every kind the drawing layer makes, some of them crossing, wrapped or at the edges.
void draw_everything()
{
    const OutlinePoint outline[OUTLINE_POINTS] = {{0, 0}, {1, 60}, {2, 120},
                                                  {0, 180}, {1, 240}, {2, 300}};
    draw_rock(4, 100, 100, 17, outline);
    draw_rock(3, 310, 230, 200, outline);
    draw_text("SCORE 0123-9", 3, 3, 10, ORANGE);
    draw_wrapped_line(-10, 5, -3, 40, GREEN);
    draw_thick_line(300, 200, 319, 239, ORANGE);
    draw_wrapped_line(319, 0, 0, 239, GREEN);
    draw_polar_segment(0, 0, 19, 180, ORANGE, 160, 120, 45);
    draw_wrapped_line(319, 230, 319, 239, GREEN);
}

class Held : public ScreenTest {};

TEST_P(Held, DrawsTheSamePictureAsTheScreenUnheld)
{
    TestScreen unheld(GetParam());
    unheld.make_current();
    draw_everything();
    view().make_current();
    {
        const HeldScreen held;
        draw_everything();
    }
    EXPECT_TRUE(picture::same_pixels(view(), unheld));
}

INSTANTIATE_TEST_SUITE_P(AllPixelSizes, Held, ::testing::ValuesIn(picture::all_depths()),
                         picture::depth_name);

// The colours kept for one format are not those of the next screen held, nor of the one drawn
// into after it is let go.
TEST(HeldScreen, MapsColoursForTheScreenItHolds)
{
    TestScreen first(16);
    first.make_current();
    draw_wrapped_line(10, 10, 20, 10, ORANGE);
    TestScreen second(32);
    second.make_current();
    {
        const HeldScreen held;
        const HeldScreen nested;
        draw_wrapped_line(10, 10, 20, 10, ORANGE);
    }
    EXPECT_EQ(second.read(10, 10), second.map(ORANGE));
    EXPECT_EQ(second.read(11, 11), second.map(make_colour(0, 0, 0)));
    first.make_current();
    draw_wrapped_line(10, 20, 20, 20, GREEN);
    EXPECT_EQ(first.read(10, 20), first.map(GREEN));
    screen = nullptr;
}

TEST(HeldScreen, DrawsNothingWithoutAScreenToDrawInto)
{
    constexpr int W = 100, H = 50, PITCH = 400;
    std::vector<uint32_t> memory(PITCH / 4 * H, 0xa5a5a5a5u);
    SDL_Surface *small =
        SDL_CreateRGBSurfaceFrom(memory.data(), W, H, 32, PITCH, 0xff0000, 0xff00, 0xff, 0);
    ASSERT_NE(small, nullptr);
    SDL_Surface *const kept = screen;
    screen = small;
    {
        const HeldScreen held;
        draw_everything();
    }
    screen = nullptr;
    {
        const HeldScreen held;
        draw_everything();
    }
    screen = kept;
    SDL_FreeSurface(small);
    for (uint32_t word : memory) {
        ASSERT_EQ(word, 0xa5a5a5a5u);
    }
}

} // namespace
