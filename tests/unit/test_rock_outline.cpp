// test_rock_outline.cpp -- rock outlines: vertex places, edge order and the grey shading.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "picture.h"
#include "world/world.h"

using picture::ScreenTest;
using picture::TestScreen;

namespace {

Colour grey(int32_t level)
{
    return make_colour(level, level, level);
}

// The drawing calls name no target: they go to whichever screen was made current last. A test
// therefore draws on the fixture's own screen first and only then makes the expected one current,
// built with the same GetParam() so that the two can be compared.
class Rock : public ScreenTest {};

// A size-4 rock at (100, 100), heading 0: its outline, where its vertices fall and their greys.
constexpr OutlinePoint SIX_POINTS[OUTLINE_POINTS] = {
    {0, 0}, {1, 60}, {2, 120}, {0, 180}, {1, 240}, {2, 300},
};
constexpr int32_t SIX_VERTICES[OUTLINE_POINTS][2] = {
    {128, 100}, {113, 80}, {88, 84}, {72, 100}, {89, 121}, {108, 119},
};
constexpr int32_t SIX_GREYS[OUTLINE_POINTS] = {0, 127, 255, 0, 127, 255};

// That rock's edges k, for each k `drawn` keeps, into the current screen.
void draw_edges_of_six(const bool (&drawn)[OUTLINE_POINTS])
{
    for (int k = 0; k < OUTLINE_POINTS; k++) {
        const int j = (k + 1) % OUTLINE_POINTS;
        if (drawn[k]) {
            draw_wrapped_line(SIX_VERTICES[k][0], SIX_VERTICES[k][1], SIX_VERTICES[j][0],
                              SIX_VERTICES[j][1], grey(SIX_GREYS[k]));
        }
    }
}

TEST_P(Rock, DrawsSixEdgesEachInTheGreyOfItsStartVertex)
{
    draw_rock(4, 100, 100, 0, SIX_POINTS);

    TestScreen expected(GetParam());
    expected.make_current();
    draw_edges_of_six({true, true, true, true, true, true});
    EXPECT_TRUE(picture::same_pixels(view(), expected));
}

TEST_P(Rock, LeavesOutOnlyTheTwoEdgesOfAVertexBeyondRange)
{
    // Vertex 2's radius is beyond the 32-bit range: edges 1 and 2 go, the others stay as they
    // were, in their own greys.
    OutlinePoint outline[OUTLINE_POINTS];
    for (int k = 0; k < OUTLINE_POINTS; k++) {
        outline[k] = SIX_POINTS[k];
    }
    outline[2].inset = INT32_MIN;
    draw_rock(4, 100, 100, 0, outline);

    TestScreen expected(GetParam());
    expected.make_current();
    draw_edges_of_six({true, false, false, true, true, true});
    EXPECT_TRUE(picture::same_pixels(view(), expected));
    EXPECT_FALSE(picture::untouched(expected));
}

TEST_P(Rock, ShadesByTheDirectionModulo180)
{
    // With no size every edge collapses onto the centre, so the last edge's grey, that of
    // vertex 5, is the one left there.
    struct Case {
        int32_t heading, angle, level;
    };
    // The levels fit d * 255 / 120, cut to a whole number and capped at 255, with d the sum of
    // heading and angle brought into 0 to 179: 200 + 220 = 420 gives d 60 and level 127, and -60
    // gives d 120 and level 255.
    const Case cases[] = {
        {0, 0, 0}, {100, 19, 252}, {0, 120, 255}, {150, 29, 255}, {90, 90, 0}, {0, 200, 42},
        {59, 300, 255}, {200, 220, 127}, {180, 60, 127}, {-60, 0, 255},
    };
    for (const Case &c : cases) {
        const OutlinePoint outline[OUTLINE_POINTS] = {
            {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, c.angle},
        };
        TestScreen fresh(GetParam());
        fresh.make_current();
        draw_rock(0, 50, 60, c.heading, outline);
        const std::vector<std::string> point = {c.level == 0 ? "s." : "#.", ".s"};
        EXPECT_TRUE(picture::shows(fresh, 50, 60, point, {{'#', grey(c.level)}}))
            << "heading " << c.heading << " + angle " << c.angle;
    }
}

TEST_P(Rock, WrapsLikeAnyOtherLines)
{
    const OutlinePoint outline[OUTLINE_POINTS] = {
        {0, 10}, {2, 70}, {1, 139}, {2, 190}, {0, 250}, {1, 339},
    };
    draw_rock(3, -100, 130, 47, outline);
    TestScreen expected(GetParam());
    expected.make_current();
    // -100 + 320 = 220, so both calls name the same column of a field 320 pixels wide.
    draw_rock(3, 220, 130, 47, outline);
    EXPECT_TRUE(picture::same_pixels(view(), expected));
    // Two blank screens would match as well, so the picture must hold something.
    EXPECT_FALSE(picture::untouched(expected));
}

TEST_P(Rock, DrawsNothingForFieldsFarOutOfRange)
{
    const OutlinePoint outline[OUTLINE_POINTS] = {
        {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}, {INT32_MIN, 0},
        {INT32_MAX, 1}, {INT32_MIN, 7}, {INT32_MAX, 300},
    };
    draw_rock(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, outline);
    // The centre is on the screen here, so its position cannot be what keeps the picture empty.
    draw_rock(INT32_MIN, 160, 120, INT32_MIN, outline);
    EXPECT_TRUE(picture::untouched(view()));
}

INSTANTIATE_TEST_SUITE_P(AllPixelSizes, Rock, ::testing::ValuesIn(picture::all_depths()),
                         picture::depth_name);

} // namespace
