// test_text.cpp -- the stroke font, glyphs and text runs.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "picture.h"

using picture::Legend;
using picture::ScreenTest;
using picture::TestScreen;

namespace {

const Colour WHITE = make_colour(255, 255, 255);
// Only white has a legend entry. In the pictures below 's' marks a stroke's shadow, which falls
// one pixel right and one down.
const Legend INK = {{'#', WHITE}};

// The font is one flat table with a fixed number of slots per glyph, so glyph 24 begins at slot 24
// * STROKES_PER_GLYPH. Nothing checks the index; callers must keep it below GLYPH_COUNT.
const Stroke *glyph_strokes(int glyph)
{
    return &STROKE_FONT[glyph * STROKES_PER_GLYPH];
}

TEST(StrokeFont, HoldsTheStrokesOfEveryGlyphOnTheGrid)
{
    // Present strokes of '0'..'9', 'A'..'Z', '-'.
    const int present[GLYPH_COUNT] = {
        4, 1, 5, 4, 3, 5, 5, 2, 5, 4,
        4, 5, 3, 3, 4, 3, 4, 3, 1, 3, 3, 2, 4, 3, 4, 4, 5, 5, 5, 2, 3, 3, 4, 2, 2, 3,
        5,
    };
    for (int glyph = 0; glyph < GLYPH_COUNT; glyph++) {
        int count = 0;
        for (int i = 0; i < STROKES_PER_GLYPH; i++) {
            const Stroke &s = glyph_strokes(glyph)[i];
            // An x1 of -1 marks an unused slot, and then the other three coordinates must be -1
            // too.
            if (s.x1 == -1) {
                EXPECT_TRUE(s.y1 == -1 && s.x2 == -1 && s.y2 == -1) << "glyph " << glyph;
                continue;
            }
            // Absent strokes come only after the present ones.
            EXPECT_EQ(count, i) << "glyph " << glyph;
            count++;
            // The grid is two columns by three rows, so a glyph spans one scale across and two
            // scales down.
            EXPECT_TRUE(s.x1 >= 0 && s.x1 <= 1 && s.x2 >= 0 && s.x2 <= 1) << "glyph " << glyph;
            EXPECT_TRUE(s.y1 >= 0 && s.y1 <= 2 && s.y2 >= 0 && s.y2 <= 2) << "glyph " << glyph;
        }
        EXPECT_EQ(count, present[glyph]) << "glyph " << glyph;
    }
}

TEST(StrokeFont, GivesLookAlikeCharactersTheSameStrokes)
{
    // Digits come first and 'A' is glyph 10, so these pairs are 0 and O, 1 and I, 5 and S, 7 and
    // T.
    const int pairs[][2] = {{0, 24}, {1, 18}, {5, 28}, {7, 29}};
    for (const auto &pair : pairs) {
        EXPECT_EQ(std::memcmp(glyph_strokes(pair[0]), glyph_strokes(pair[1]),
                              sizeof(Stroke) * STROKES_PER_GLYPH), 0)
            << "glyphs " << pair[0] << " and " << pair[1];
    }
}

class Glyph : public ScreenTest {};

TEST_P(Glyph, SevenLeavesTheBarsFarEndToTheUpright)
{
    draw_glyph('7', 10, 20, 5, WHITE);
    // At scale 5 the upright stands at x 15 and inks 11 rows, y 20 to 30; the twelfth row holds
    // only its shadow.
    std::vector<std::string> picture = {"######.", ".ssss#s"};
    picture.insert(picture.end(), 9, ".....#s");
    picture.push_back("......s");
    EXPECT_TRUE(picture::shows(view(), 10, 20, picture, INK));
}

TEST_P(Glyph, DashEndsItsBarWithTheZeroLengthStrokes)
{
    draw_glyph('-', 0, 0, 4, WHITE);
    // The bar lies on the grid's middle row, 1 * 4 pixels below the pen, and is five pixels long
    // at scale 4.
    EXPECT_TRUE(picture::shows(view(), 0, 4, {"#####.", ".sssss"}, INK));
}

TEST_P(Glyph, ZeroDrawsItsStrokesInTableOrder)
{
    // The left upright comes last; its shadow blackens the bottom bar next to it.
    const std::vector<std::string> zero = {
        "####.",
        "#ss#s",
        "#s.#s",
        "#s.#s",
        "#s.#s",
        "#s.#s",
        "#s##s",
        ".ssss",
    };
    draw_glyph('0', 1, 1, 3, WHITE);
    EXPECT_TRUE(picture::shows(view(), 1, 1, zero, INK));
    // The letter gets its own screen, so pixels left by the digit cannot stand in for missing
    // ones.
    TestScreen letter(GetParam());
    letter.make_current();
    draw_glyph('O', 1, 1, 3, WHITE);
    EXPECT_TRUE(picture::shows(letter, 1, 1, zero, INK));
}

TEST_P(Glyph, FindsTheGlyphOfDigitsAndCapitals)
{
    struct Case {
        char ch;
        std::vector<Stroke> strokes;
    };
    const Case cases[] = {
        {'9', {{1, 0, 1, 2}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 1, 1}}},
        {'A', {{0, 2, 0, 1}, {0, 1, 1, 0}, {1, 0, 1, 2}, {0, 1, 1, 1}}},
        {'K', {{0, 0, 0, 2}, {1, 0, 0, 1}, {0, 1, 1, 2}}},
        {'Z', {{0, 0, 1, 0}, {1, 0, 0, 2}, {0, 2, 1, 2}}},
    };
    for (const Case &c : cases) {
        TestScreen expected(GetParam());
        expected.make_current();
        for (const Stroke &s : c.strokes) {
            // A grid point lands at pen + scale * grid: Z's last stroke runs from (50, 52) to (56,
            // 52). The strokes are listed in drawing order, because a later shadow can cover
            // earlier ink.
            draw_wrapped_line(50 + 6 * s.x1, 40 + 6 * s.y1, 50 + 6 * s.x2, 40 + 6 * s.y2, WHITE);
        }
        TestScreen drawn(GetParam());
        drawn.make_current();
        draw_glyph(c.ch, 50, 40, 6, WHITE);
        EXPECT_TRUE(picture::same_pixels(drawn, expected)) << c.ch;
    }
}

TEST_P(Glyph, DrawsNothingForCharactersWithoutAGlyph)
{
    // These include the neighbours of each accepted range: '/' and ':' around the digits, '@' and
    // '[' around the capitals. Where char is signed, '\x80' and '\xff' are negative and must not
    // become table indexes.
    const char none[] = {
        'a', 'z', ' ', '.', '+', '/', ':', '@', '[', '`', '_', '\x7f', '\x80', '\xff', '\0',
    };
    for (char ch : none) {
        draw_glyph(ch, 100, 100, 5, WHITE);
    }
    EXPECT_TRUE(picture::untouched(view()));
}

TEST_P(Glyph, WrapsOrDropsEachStrokeOnItsOwn)
{
    // The bar straddles the right edge and is lost; the upright lies beyond it and wraps.
    draw_glyph('7', 317, 20, 5, WHITE);
    // The upright's x is 317 + 5 = 322, which wraps to 2 on the 320-pixel screen.
    std::vector<std::string> upright = {"#."};
    upright.insert(upright.end(), 10, "#s");
    upright.push_back(".s");
    EXPECT_TRUE(picture::shows(view(), 2, 20, upright, INK));
}

TEST_P(Glyph, ScaleZeroPutsEveryStrokeOnThePen)
{
    // Every grid offset is multiplied by zero, so all strokes collapse to the pen pixel and its
    // shadow.
    draw_glyph('8', 50, 60, 0, WHITE);
    EXPECT_TRUE(picture::shows(view(), 50, 60, {"#.", ".s"}, INK));
}

INSTANTIATE_TEST_SUITE_P(AllPixelSizes, Glyph, ::testing::ValuesIn(picture::all_depths()),
                         picture::depth_name);

class Text : public ScreenTest {};

TEST_P(Text, GivesEveryCharacterItsCellGlyphOrNot)
{
    std::vector<std::string> one = {"#."};
    one.insert(one.end(), 10, "#s");
    one.push_back(".s");
    // A character without a glyph still takes up its cell. Cells are 8 pixels apart at scale 5,
    // and '1' stands on the right grid column, so its upright is at 8 + 5 = 13.
    draw_text("a1", 0, 0, 5, WHITE);
    EXPECT_TRUE(picture::shows(view(), 13, 0, one, INK));

    TestScreen run(GetParam());
    run.make_current();
    draw_text("1 1", 115, 180, 5, WHITE);
    std::string one_text;
    for (const std::string &row : one) {
        one_text += row + '\n';
    }
    EXPECT_EQ(run.text(120, 180, 2, 12, INK), one_text);
    EXPECT_EQ(run.text(136, 180, 2, 12, INK), one_text);
    // The empty rectangle excludes nothing, so this counts the whole screen: 11 ink and 11 shadow
    // pixels for each '1', and none for the space.
    EXPECT_EQ(run.touched_outside(0, 0, 0, 0), 2 * 22);
}

TEST_P(Text, DrawsNothingForPensBeyondTheRange)
{
    // The second cell's pen is INT32_MAX - 2, so adding the glyph's width of 5 already exceeds 32
    // bits. Such sums must not come round to visible coordinates.
    draw_text("LLLL", INT32_MAX - 10, 0, 5, WHITE);
    draw_text("LLLL", INT32_MIN, 0, INT32_MIN, WHITE);
    draw_text("8", 0, INT32_MAX, 5, WHITE);
    // Here twice the scale alone exceeds 32 bits, before the pen is added.
    draw_text("8", 0, INT32_MIN, INT32_MAX, WHITE);
    draw_text(nullptr, 0, 0, 5, WHITE);
    EXPECT_TRUE(picture::untouched(view()));
}

INSTANTIATE_TEST_SUITE_P(AllPixelSizes, Text, ::testing::ValuesIn(picture::all_depths()),
                         picture::depth_name);

} // namespace
