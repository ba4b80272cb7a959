// test_lines.cpp -- the single-precision line rasteriser, wrap-around copies and thick lines.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "picture.h"

using picture::Legend;
using picture::ScreenTest;

namespace {

// Draws lines in one colour and compares the screen with pictures written as text. Most tests fill
// a table of Case entries, which expect_pictures draws one by one, each on a new screen of the
// current depth; lines that must leave no mark are checked with untouched instead. The drawing
// calls take no screen, so a TestScreen has to be made current before anything is drawn.
const Colour CYAN = make_colour(0, 255, 255);
// Only the lit colour needs an entry. In the rows, 's' is the black shadow one right and one down
// of a lit pixel, and '.' is a pixel left alone.
const Legend INK = {{'#', CYAN}};

enum class Kind { WRAPPED, THICK };

// One drawing call and the picture it leaves at (x0, y0); nothing else may change.
struct Case {
    const char *name;
    Kind kind;
    // The order of the ends matters: a line and its reverse can light different pixels.
    int32_t x1, y1, x2, y2;
    // Where the top left character of rows lies on the screen. For a wrapped line this is the
    // place of the copy, not of the ends given.
    int x0, y0;
    std::vector<std::string> rows;
};

void draw(const Case &c)
{
    switch (c.kind) {
    case Kind::WRAPPED:
        draw_wrapped_line(c.x1, c.y1, c.x2, c.y2, CYAN);
        break;
    case Kind::THICK:
        draw_thick_line(c.x1, c.y1, c.x2, c.y2, CYAN);
        break;
    }
}

void expect_pictures(const picture::TestScreen &view, const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        // The cases overlap near the origin, so each needs a screen without the pixels and shadows
        // of the one before.
        picture::TestScreen fresh(view.surface()->format->BitsPerPixel);
        fresh.make_current();
        draw(c);
        EXPECT_TRUE(picture::shows(fresh, c.x0, c.y0, c.rows, INK)) << c.name;
    }
    // The last fresh screen is gone by now, and a caller may go on drawing into view.
    view.make_current();
}

// Adds nothing to ScreenTest; it gives these tests a suite name to instantiate.
class Line : public ScreenTest {};

// In the first case y is 0, 0.33, 0.67 and 1 at columns 0 to 3. Cut to whole rows, column 2 runs
// from row 0 to row 1, the height at column 3, so both its pixels are lit. Column 3 has no column
// after it and gets only shadows.
TEST_P(Line, LightsThePixelsOfTheWorkedExamples)
{
    const std::vector<Case> cases = {
        {"right, shallow: the far end's column holds only shadows", Kind::WRAPPED, 0, 0, 3, 1, 0, 0,
         {"###.",
          ".s#s",
          "...s"}},
        {"left: column 2 blackens (3, 1) of the span before", Kind::WRAPPED, 3, 1, 0, 0, 0, 0,
         {".###.",
          "..sss",
          "....s"}},
        {"steep left: column 1 only", Kind::WRAPPED, 1, 0, 0, 3, 1, 0,
         {"#.",
          "#s",
          "#s",
          "#s",
          ".s"}},
        {"steep right: column 0 only", Kind::WRAPPED, 0, 3, 1, 0, 0, 0,
         {"#.",
          "#s",
          "#s",
          "#s",
          ".s"}},
        {"diagonal", Kind::WRAPPED, 0, 0, 10, 10, 0, 0,
         {"#..........",
          "##.........",
          ".##........",
          "..##.......",
          "...##......",
          "....##.....",
          ".....##....",
          "......##...",
          ".......##..",
          "........##.",
          ".........#s",
          "..........s"}},
        {"single precision lights neither end", Kind::WRAPPED, 1, 2, 4, 1, 1, 0,
         {"..#.",
          "###s",
          ".sss"}},
        {"truncation stops the last column at row 6", Kind::WRAPPED, 1, 0, 6, 7, 1, 0,
         {"#.....",
          "##....",
          ".##...",
          "..#s..",
          "..##..",
          "...##.",
          "....#s",
          ".....s"}},
        {"the reverse lights other pixels", Kind::WRAPPED, 6, 7, 1, 0, 2, 0,
         {"#.....",
          "#s....",
          ".ss...",
          "..ss..",
          "..#s..",
          "...ss.",
          "....ss",
          "....#s",
          ".....s"}},
        {"a point", Kind::WRAPPED, 5, 5, 5, 5, 5, 5,
         {"#.",
          ".s"}},
        {"level, right", Kind::WRAPPED, 10, 5, 20, 5, 10, 5,
         {"##########.",
          ".ssssssssss"}},
        {"level, left", Kind::WRAPPED, 20, 5, 10, 5, 11, 5,
         {"##########.",
          ".ssssssssss"}},
        {"level, left from the last column in the last row", Kind::WRAPPED, 319, 239, 316, 239,
         317, 239,
         {"###"}},
        {"level, left from the last column", Kind::WRAPPED, 319, 100, 316, 100, 317, 100,
         {"###",
          ".ss"}},
        {"vertical in the last column", Kind::WRAPPED, 319, 3, 319, 0, 319, 0,
         {"#", "#", "#", "#"}},
        {"steep, left from the last column", Kind::WRAPPED, 319, 0, 317, 3, 318, 0,
         {".#",
          "##",
          "#s",
          "#s",
          ".s"}},
        {"shallow, left from the last column", Kind::WRAPPED, 319, 5, 315, 6, 316, 5,
         {"####",
          "#sss",
          ".s.."}},
        {"right into the last row", Kind::WRAPPED, 0, 237, 3, 239, 0, 237,
         {"##..",
          ".##.",
          "..#s"}},
        {"left from the last row: each span blackens the one before", Kind::WRAPPED, 3, 239, 0, 236,
         1, 236,
         {"#...",
          "#s..",
          ".ss.",
          "..ss"}},
    };
    expect_pictures(view(), cases);
}

// The screen is 320 by 240, and a copy is moved by one whole width or height: x from -10 to -3
// becomes 310 to 317, which lights 310 to 316 because a level line leaves out its far end. The
// line from -320 to -1 lands on 0 to 319 and so gives the same picture as the last case, drawn
// there directly.
TEST_P(Line, CopiesAcrossOneEdgeOnlyWhenTheWholeLineIsBeyondIt)
{
    const std::vector<Case> cases = {
        {"beyond the left edge", Kind::WRAPPED, -10, 5, -3, 5, 310, 5,
         {"#######.",
          ".sssssss"}},
        {"beyond the right edge", Kind::WRAPPED, 330, 5, 335, 5, 10, 5,
         {"#####.",
          ".sssss"}},
        {"above the top", Kind::WRAPPED, 50, -20, 50, -18, 50, 220,
         {"#.",
          "#s",
          "#s",
          ".s"}},
        {"below the bottom", Kind::WRAPPED, 60, 250, 62, 250, 60, 10,
         {"##.",
          ".ss"}},
        {"at the far corner of one screen away", Kind::WRAPPED, -320, 0, -1, 0, 0, 0,
         {std::string(319, '#') + ".",
          "." + std::string(319, 's')}},
        {"on the screen: no copy", Kind::WRAPPED, 0, 0, 319, 0, 0, 0,
         {std::string(319, '#') + ".",
          "." + std::string(319, 's')}},
    };
    expect_pictures(view(), cases);
}

TEST_P(Line, LeavesOutLinesAcrossAnEdgeOrACornerOrTooFarAway)
{
    // The first three lines cross an edge and the next two lie beyond two edges at once. The
    // following four are still off the screen after one shift, as x from -330 to -325 becomes -10
    // to -5. The rest use the limits of int32_t, where a plain difference of the ends may not fit.
    const int32_t ends[][4] = {
        {318, 5, 322, 5}, {-3, 10, 5, 10}, {5, 238, 8, 243}, {-5, -5, -2, -2}, {325, 250, 330, 250},
        {-330, 5, -325, 5}, {640, 5, 645, 5}, {5, 480, 5, 490}, {5, -250, 5, -245},
        {INT32_MIN, 0, INT32_MAX, 0}, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {-1, INT32_MAX, -1, 5},
    };
    for (const auto &e : ends) {
        draw_wrapped_line(e[0], e[1], e[2], e[3], CYAN);
    }
    // One check serves for all the lines, since a pixel set by any of them stays on the screen.
    EXPECT_TRUE(picture::untouched(view()));
}

TEST_P(Line, ThickensByASecondLineOneRightAndOneDown)
{
    // The second line runs from (11, 11) to (21, 11) and lights columns 11 to 20 of row 11,
    // exactly where the first line left its shadows. Only the second line's own shadows remain, in
    // row 12.
    const std::vector<Case> cases = {
        {"the second line covers the first one's shadows", Kind::THICK, 10, 10, 20, 10, 10, 10,
         {"##########..",
          ".##########.",
          "..ssssssssss"}},
    };
    expect_pictures(view(), cases);
    // Each line wraps on its own: the first is copied to the last column, the second is not.
    draw_thick_line(-1, 5, -1, 7, CYAN);
    // x = -1 is copied to 319. Its shadows would fall in column 320, off the screen, so only three
    // lit pixels appear.
    EXPECT_EQ(view().text(319, 5, 1, 3, INK), "#\n#\n#\n");
    // The second line runs from (0, 6) to (0, 8), already on the screen, with its shadows in
    // column 1.
    EXPECT_EQ(view().text(0, 6, 2, 4, INK), "#.\n#s\n#s\n.s\n");
    // The rectangle is empty, so every touched pixel counts: three lit in column 319, three lit in
    // column 0 and three shadows.
    EXPECT_EQ(view().touched_outside(0, 0, 0, 0), 3 + 3 + 3);
    // view already holds the lines above, so the check for no marks needs another screen.
    picture::TestScreen fresh(GetParam());
    fresh.make_current();
    // One right or one down of INT32_MAX does not fit in an int32_t, so the second line's ends are
    // the hard part here.
    draw_thick_line(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, CYAN);
    draw_thick_line(INT32_MAX - 1, 0, INT32_MAX, 0, CYAN);
    draw_thick_line(INT32_MIN, INT32_MIN, 0, 0, CYAN);
    EXPECT_TRUE(picture::untouched(fresh));
}

// Runs each test once per pixel size; the expected pictures are the same for all of them.
INSTANTIATE_TEST_SUITE_P(AllPixelSizes, Line, ::testing::ValuesIn(picture::all_depths()),
                         picture::depth_name);

} // namespace
