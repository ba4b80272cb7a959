// test_lines.cpp -- the single-precision line rasteriser, wrap-around copies and thick lines.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "base/screen_size.h"
#include "gfx/gfx.h"
#include "picture.h"

using picture::Legend;
using picture::ScreenTest;

namespace {

const Colour CYAN = make_colour(0, 255, 255);
// The pictures below use two more signs that need no entry here: '.' for a pixel left as it was
// and 's' for the black shadow, one right of and one below a lit pixel.
const Legend INK = {{'#', CYAN}};

enum class Kind { WRAPPED, THICK };

// One drawing call and the picture it leaves at (x0, y0); nothing else may change.
struct Case {
    const char *name;
    Kind kind;
    // The ends as handed to the drawing call; they may lie off the screen, while x0 and y0 give
    // the top left corner of the expected rows on it.
    int32_t x1, y1, x2, y2;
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

// Every case gets a blank screen of the same depth as the test's own, because drawing goes to the
// current screen and lines left from one case would spoil the next picture. The fresh screens die
// with the loop, so the test's own must be made current again at the end.
void expect_pictures(const picture::TestScreen &view, const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        picture::TestScreen fresh(view.surface()->format->BitsPerPixel);
        fresh.make_current();
        draw(c);
        EXPECT_TRUE(picture::shows(fresh, c.x0, c.y0, c.rows, INK)) << c.name;
    }
    view.make_current();
}

class Line : public ScreenTest {};

TEST_P(Line, LightsThePixelsOfTheWorkedExamples)
{
    // In the first case the slope is 1/3, so the rows at columns 0 to 3 truncate to 0, 0, 0 and 1.
    // Each column is filled from its own row to the next column's: columns 0 and 1 light row 0,
    // column 2 lights rows 0 and 1, and column 3, the far end, gets no span. Where rounding leaves
    // a row just under a whole number, truncation drops it by one, which is how a line can miss
    // both its ends.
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

TEST_P(Line, CopiesAcrossOneEdgeOnlyWhenTheWholeLineIsBeyondIt)
{
    // A line wholly beyond one edge is moved by one screen size: x -10 becomes 310, x 330 becomes
    // 10, y -20 becomes 220 and y 250 becomes 10. The far end's column stays unlit here too, so
    // -10 to -3 lights seven pixels. An x of -320 is the farthest that still lands on the screen,
    // at column 0.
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
    // The first three lines cross an edge and the next two are beyond two edges at once. Then come
    // lines more than one screen away: 640 less 320 is 320, one past the last column, and -250
    // plus 240 is still -10. The last ends are so far apart that their difference does not fit in
    // 32 bits.
    const int32_t ends[][4] = {
        {318, 5, 322, 5}, {-3, 10, 5, 10}, {5, 238, 8, 243}, {-5, -5, -2, -2}, {325, 250, 330, 250},
        {-330, 5, -325, 5}, {640, 5, 645, 5}, {5, 480, 5, 490}, {5, -250, 5, -245},
        {INT32_MIN, 0, INT32_MAX, 0}, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {-1, INT32_MAX, -1, 5},
    };
    for (const auto &e : ends) {
        draw_wrapped_line(e[0], e[1], e[2], e[3], CYAN);
    }
    // All the lines went to the same screen, so one check covers them; a single stray pixel from
    // any of them fails it.
    EXPECT_TRUE(picture::untouched(view()));
}

TEST_P(Line, ThickensByASecondLineOneRightAndOneDown)
{
    // The second line runs from (11, 11) to (21, 11). Its pixels in row 11 are drawn after the
    // first line's shadows there and cover them, so only its own shadows remain, in row 12.
    const std::vector<Case> cases = {
        {"the second line covers the first one's shadows", Kind::THICK, 10, 10, 20, 10, 10, 10,
         {"##########..",
          ".##########.",
          "..ssssssssss"}},
    };
    expect_pictures(view(), cases);
    // Each line wraps on its own: the first is copied to the last column, the second is not.
    draw_thick_line(-1, 5, -1, 7, CYAN);
    // Column -1 is copied to 319, and its shadows would fall in column 320, off the screen. A
    // vertical line includes both ends, hence three rows.
    EXPECT_EQ(view().text(319, 5, 1, 3, INK), "#\n#\n#\n");
    EXPECT_EQ(view().text(0, 6, 2, 4, INK), "#.\n#s\n#s\n.s\n");
    // The empty rectangle leaves nothing out, so the whole screen is counted: three pixels in the
    // last column, three of the second line and its three shadows.
    EXPECT_EQ(view().touched_outside(0, 0, 0, 0), 3 + 3 + 3);
    picture::TestScreen fresh(GetParam());
    fresh.make_current();
    // The second line needs each end plus one, which does not fit in 32 bits for INT32_MAX. Such
    // ends must leave the screen untouched instead of wrapping round to the other side.
    draw_thick_line(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, CYAN);
    draw_thick_line(INT32_MAX - 1, 0, INT32_MAX, 0, CYAN);
    draw_thick_line(INT32_MIN, INT32_MIN, 0, 0, CYAN);
    EXPECT_TRUE(picture::untouched(fresh));
}

constexpr int32_t LAST_X = SCREEN_WIDTH - 1;
constexpr int32_t LAST_Y = SCREEN_HEIGHT - 1;

// What a pixel holds after a line drawn column by column, plainly: each column's span between the
// single-precision rows at it and at the next column, each row's shadow then its pixel.
enum class Mark { BLANK, INK, SHADOW };

// A plain model of the screen, indexed by row and then column, that the real rasteriser is
// compared with. It starts out all BLANK, the enumeration's zero value.
struct Marks {
    Mark at[SCREEN_HEIGHT][SCREEN_WIDTH] = {};

    void mark(int32_t x, int32_t y, Mark what)
    {
        // Shadows of the last row and column fall outside the screen and are dropped here, so the
        // callers need no checks of their own.
        if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT) {
            at[y][x] = what;
        }
    }

    // Rows are walked downwards whichever end is higher. A shadow lands in the next column, so the
    // drawing direction matters: going right, the next span can cover it with ink; going left, it
    // blackens the span drawn before. From (3, 1) to (0, 0), column 3 lights rows 0 and 1, then
    // column 2's shadow turns (3, 1) black.
    void span(int32_t x, int32_t ya, int32_t yb)
    {
        for (int32_t y = ya < yb ? ya : yb; y <= (ya < yb ? yb : ya); y++) {
            mark(x + 1, y + 1, Mark::SHADOW);
            mark(x, y, Mark::INK);
        }
    }

    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        // A vertical line has no slope to divide by, and unlike the others it includes its far
        // end; a single point comes through here as a span of one row.
        if (x1 == x2) {
            span(x1, y1, y2);
            return;
        }
        // Single precision is part of what is tested: in double, rows near a whole number could
        // truncate to another value and the model would light other pixels.
        const float m = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
        const float b = static_cast<float>(y1) - m * static_cast<float>(x1);
        const int32_t s = x2 > x1 ? 1 : -1;
        // The loop stops before x2, so the far column gets no span, though its row still closes
        // the span of the column before it.
        for (int32_t x = x1; x != x2; x += s) {
            span(x, static_cast<int32_t>(b + m * static_cast<float>(x)),
                 static_cast<int32_t>(b + m * static_cast<float>(x + s)));
        }
    }
};

TEST_P(Line, StoresWhatAPlainColumnLoopStoresOnManyLines)
{
    // Lines whose exact rows are whole numbers at many columns (the rise and the run sharing a
    // large factor), slopes of one and either side of it, in all four directions, from ends
    // near the edges and away from them; then lines between random ends.
    std::vector<std::array<int32_t, 4>> lines;
    // Fifteen runs, five starts and four directions make 300 lines, which fill exactly the first
    // screen of the comparison below.
    const int32_t runs[][2] = {{12, 4},  {30, 10},   {100, 50},  {64, 16},  {45, 45},
                               {120, 119}, {119, 120}, {200, 1},  {239, 239}, {300, 3},
                               {7, 3},   {96, 72},   {318, 106}, {2, 1},    {1, 1}};
    const int32_t starts[][2] = {{0, 0}, {1, 2}, {7, 5}, {0, 238}, {10, 120}};
    for (const auto &run : runs) {
        for (const auto &start : starts) {
            for (int32_t sx : {1, -1}) {
                for (int32_t sy : {1, -1}) {
                    // For the leftward and upward directions the start is mirrored, so it is as
                    // near to the opposite edge: start 7 with run 12 goes from 7 to 19, or from
                    // 312 to 300.
                    const int32_t x1 = sx > 0 ? start[0] : LAST_X - start[0];
                    const int32_t y1 = sy > 0 ? start[1] : LAST_Y - start[1];
                    lines.push_back({x1, y1, x1 + sx * run[0], y1 + sy * run[1]});
                }
            }
        }
    }
    // The fixed start value makes every run draw the same lines, so a failure can be repeated. The
    // arithmetic is unsigned because it is meant to wrap, and the low eight bits are dropped, as
    // they repeat soonest in a generator of this kind.
    uint32_t state = 12345u;
    const auto roll = [&state](int32_t limit) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(limit));
    };
    for (int i = 0; i < 3000; i++) {
        lines.push_back({roll(SCREEN_WIDTH), roll(SCREEN_HEIGHT), roll(SCREEN_WIDTH),
                         roll(SCREEN_HEIGHT)});
    }
    // A few hundred lines a screen, drawn over each other in the same order on both.
    constexpr size_t LINES_A_SCREEN = 300;
    for (size_t first = 0; first < lines.size(); first += LINES_A_SCREEN) {
        picture::TestScreen fresh(GetParam());
        fresh.make_current();
        // The model takes one enumeration value for each of 76,800 pixels, which is better kept
        // off the stack.
        auto marks = std::make_unique<Marks>();
        for (size_t i = first; i < lines.size() && i < first + LINES_A_SCREEN; i++) {
            const auto &l = lines[i];
            // Some of the built lines leave the screen, such as the one from (0, 238) that goes
            // down 4 rows. The rasteriser leaves out a line across an edge while the model would
            // clip it, so these go to neither.
            if (l[0] < 0 || l[0] > LAST_X || l[1] < 0 || l[1] > LAST_Y || l[2] < 0
                || l[2] > LAST_X || l[3] < 0 || l[3] > LAST_Y) {
                continue;
            }
            draw_wrapped_line(l[0], l[1], l[2], l[3], CYAN);
            marks->line(l[0], l[1], l[2], l[3]);
        }
        // The order must follow the Mark enumeration, whose value is the index: untouched for
        // BLANK, cyan for INK, black for SHADOW.
        const uint32_t values[] = {fresh.untouched(), fresh.map(CYAN),
                                   fresh.map(make_colour(0, 0, 0))};
        int wrong = 0;
        for (int y = 0; y < SCREEN_HEIGHT; y++) {
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                // The counter is raised only for a wrong pixel, since && stops at a right one. All
                // are counted, but just the first five are printed, so a broken rasteriser does
                // not flood the output.
                if (fresh.read(x, y) != values[static_cast<int>(marks->at[y][x])] && wrong++ < 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") of the lines from "
                                  << first;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(fresh.guard_intact());
    }
    view().make_current();
}

TEST_P(Line, DrawsSegmentsTogetherAsEachOnItsOwn)
{
    // On the screen, beyond an edge (copied), across one (left out), on the last row and column,
    // crossing each other in colours of their own; with the screen held and without.
    const Segment segments[] = {
        {10, 10, 60, 30, make_colour(200, 10, 10)},   {60, 30, 20, 70, make_colour(10, 200, 10)},
        {-30, 5, -5, 40, make_colour(10, 10, 200)},   {310, 100, 330, 110, CYAN},
        {319, 200, 300, 239, make_colour(90, 90, 90)}, {15, 60, 70, 12, make_colour(255, 255, 0)},
        {100, 250, 140, 300, make_colour(1, 2, 3)},    {200, 120, 200, 160, CYAN},
    };
    // The segments overlap in different colours, so the batch must keep their order: a later
    // segment covers an earlier one where they cross.
    const int count = static_cast<int>(sizeof segments / sizeof segments[0]);
    for (bool held : {true, false}) {
        picture::TestScreen one_by_one(GetParam());
        one_by_one.make_current();
        for (const Segment &s : segments) {
            draw_wrapped_line(s.x1, s.y1, s.x2, s.y2, s.colour);
        }
        picture::TestScreen together(GetParam());
        together.make_current();
        if (held) {
            // The hold lasts to the end of this block, so it is let go before the pixels are
            // compared.
            const HeldScreen hold;
            draw_wrapped_segments(segments, count);
        } else {
            draw_wrapped_segments(segments, count);
        }
        EXPECT_TRUE(picture::same_pixels(one_by_one, together)) << (held ? "held" : "not held");
        // Two blank screens would be equal as well; this makes sure the batch drew something.
        EXPECT_FALSE(picture::untouched(together));
    }
    view().make_current();
}

INSTANTIATE_TEST_SUITE_P(AllPixelSizes, Line, ::testing::ValuesIn(picture::all_depths()),
                         picture::depth_name);

} // namespace
