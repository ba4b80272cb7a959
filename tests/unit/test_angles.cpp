// test_angles.cpp -- the folded 8-degree sine and cosine and the ends of polar segments.
#include <gtest/gtest.h>

#include <climits>

#include "base/trig.h"
#include "gfx/angles.h"
#include "gfx/gfx.h"
#include "picture.h"

using picture::Legend;
using picture::ScreenTest;

namespace {

const Colour GREEN = make_colour(0, 255, 0);
const Legend INK = {{'#', GREEN}};

// Cosines scaled by 1024, one for each 8-degree step. A quarter is 11 steps, or 88 degrees, so
// four quarters leave one step over, seen as the second zero at step 34. The values are fixed, not
// recomputed: step 10 holds 117, where 1024 times the cosine of 80 degrees is about 178, so a
// table made afresh with cos() would not match.
const int32_t COSINES[45] = {
    1024, 1014, 984, 935, 868, 784, 685, 572, 448, 316, 117, 0, -117, -316, -448,
    -572, -685, -784, -868, -935, -984, -1014, -1024, -1014, -984, -935, -868, -784, -685, -572,
    -448, -316, -117, 0, 0, 117, 316, 448, 572, 685, 784, 868, 935, 984, 1014,
};
// The same magnitudes a quarter away: the peak of 1024 is at step 11, the doubled zero at steps 22
// and 23.
const int32_t SINES[45] = {
    0, 117, 316, 448, 572, 685, 784, 868, 935, 984, 1014, 1024, 1014, 984, 935,
    868, 784, 685, 572, 448, 316, 117, 0, 0, -117, -316, -448, -572, -685, -784,
    -868, -935, -984, -1014, -1024, -1014, -984, -935, -868, -784, -685, -572, -448, -316, -117,
};

TEST(Angles, GiveTheGamesValuesForEveryStepOfTheTurn)
{
    for (int32_t step = 0; step < 45; step++) {
        EXPECT_EQ(cos_step(step), COSINES[step]) << "cosine of step " << step;
        EXPECT_EQ(sin_step(step), SINES[step]) << "sine of step " << step;
    }
}

TEST(Angles, FoldFurtherTurnsAndNegativeStepsIntoTheTable)
{
    struct Case {
        int32_t step;
        int32_t same_as;
    };
    // The remainder by 45 must come out non-negative. INT32_MAX is 45 x 47721858 + 37, and
    // INT32_MIN leaves -38, which becomes 7.
    const Case cases[] = {
        {45, 0}, {56, 11}, {89, 44}, {90, 0}, {-1, 44}, {-45, 0}, {-46, 44},
        {INT32_MAX, 37}, {INT32_MIN, 7}, {INT32_MIN + 1, 8},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cos_step(c.step), COSINES[c.same_as]) << "cosine of step " << c.step;
        EXPECT_EQ(sin_step(c.step), SINES[c.same_as]) << "sine of step " << c.step;
    }
}

class PolarSegment : public ScreenTest {};

// Angle and heading are added before the division by 8: 359 + 359 is 718, step 89, while dividing
// each first would give step 88. Screen y grows downwards, so a positive sine moves the end up.
TEST_P(PolarSegment, PlacesEachEndByTheStepOfAngleAndHeading)
{
    struct Case {
        int32_t radius, angle, heading, cx, cy;
        int x, y;
    };
    const Case cases[] = {
        {10, 0, 0, 160, 120, 170, 120},
        {10, 96, 0, 160, 120, 158, 111},   // 10 x -117 shifted right by 10 is -2
        {10, 180, 0, 160, 120, 150, 120},
        {10, 270, 0, 160, 120, 160, 130},  // 10 x -1014 shifted right by 10 is -10
        {10, 0, 90, 160, 120, 160, 110},   // straight up
        {10, 359, 359, 160, 120, 169, 122}, // step 89 folds to 44
        {10, 7, 0, 160, 120, 170, 120},    // the same step as angle 0
        {10, 360, 7, 160, 120, 170, 120},  // and the second turn's
        {0, 200, 100, 40, 50, 40, 50},     // no radius: the centre
        {10, -1, 0, 160, 120, 169, 122},   // a negative sum steps down to the end of the turn
        {20, 300, 0, 100, 100, 108, 119}, // 20 x -935 shifted right by 10 is -19
        {10, 180, 0, 5, 120, 315, 120},    // beyond the left edge: wrapped
    };
    for (const Case &c : cases) {
        // Several cases end on the same pixel, so each needs a blank screen or an earlier one's
        // mark could pass for its own.
        picture::TestScreen fresh(GetParam());
        fresh.make_current();
        draw_polar_segment(c.radius, c.angle, c.radius, c.angle, GREEN, c.cx, c.cy, c.heading);
        EXPECT_TRUE(picture::shows(fresh, c.x, c.y, {"#.", ".s"}, INK))
            << "radius " << c.radius << ", angle " << c.angle << ", heading " << c.heading;
    }
}

TEST_P(PolarSegment, DrawsFromTheFirstEndToTheSecond)
{
    draw_polar_segment(10, 0, 10, 180, GREEN, 160, 120, 0);
    // The second end is left out: going left from 170 to 150 colours 151 to 170, and the reverse
    // colours 150 to 169. Equal ends still give one pixel, as the cases above rely on.
    const std::vector<std::string> leftwards = {"." + std::string(20, '#') + ".",
                                                ".." + std::string(20, 's')};
    EXPECT_TRUE(picture::shows(view(), 150, 120, leftwards, INK));
    picture::TestScreen reverse(GetParam());
    reverse.make_current();
    draw_polar_segment(10, 180, 10, 0, GREEN, 160, 120, 0);
    const std::vector<std::string> rightwards = {std::string(20, '#') + ".",
                                                 "." + std::string(20, 's')};
    EXPECT_TRUE(picture::shows(reverse, 150, 120, rightwards, INK));
}

TEST_P(PolarSegment, DrawsNothingForEndsBeyondTheRange)
{
    draw_polar_segment(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, GREEN, INT32_MAX, INT32_MIN,
                       INT32_MAX);
    // Only the first end is out of range here; the other is the centre, on the screen, yet nothing
    // may be drawn.
    draw_polar_segment(INT32_MIN, 0, 0, 0, GREEN, 160, 120, 0);
    draw_polar_segment(0, 0, 0, 0, GREEN, INT32_MIN, INT32_MAX, INT32_MIN);
    EXPECT_TRUE(picture::untouched(view()));
}

INSTANTIATE_TEST_SUITE_P(AllPixelSizes, PolarSegment, ::testing::ValuesIn(picture::all_depths()),
                         picture::depth_name);

} // namespace
