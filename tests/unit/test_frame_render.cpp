// test_frame_render.cpp -- the play frame and its HUD at every pixel size: each element compared
// with the same element drawn by the graphics layer where the rules place it, the draw order, the
// random draws a frame makes, the banner and game-over zooms, and worlds a damaged file may bring.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "harness.h"
#include "loop/frame_render.h"
#include "loop/play_loop.h"
#include "picture.h"
#include "platform/screen.h"
#include "world/rules.h"
#include "world/world.h"

using picture::TestScreen;

namespace {

const Colour WHITE = make_colour(255, 255, 255);

// --- What a frame should show, drawn with the graphics layer from the rules' own tables.

struct Segment {
    int32_t r1, a1, r2, a2;
};

const Segment SHIP[4] = {{12, 0, 6, 135}, {6, 135, 0, 0}, {0, 0, 6, 225}, {6, 225, 12, 0}};

void expect_ship(int32_t cx, int32_t cy, int32_t heading)
{
    const Colour ink[4] = {make_colour(128, 128, 255), make_colour(0, 0, 192),
                           make_colour(64, 64, 230), make_colour(0, 0, 192)};
    for (int k = 0; k < 4; k++) {
        const Segment &s = SHIP[k];
        draw_polar_segment(s.r1, s.a1, s.r2, s.a2, ink[k], cx, cy, heading);
    }
}

// The life icon nose up at (cx, 20), its radii 16, 4 and 8 scaled by m / 30.
void expect_icon(int32_t cx, int32_t m)
{
    const int32_t a = 16 * m / 30;
    const int32_t b = 4 * m / 30;
    const int32_t c = 8 * m / 30;
    draw_polar_segment(a, 0, b, 135, WHITE, cx, 20, 90);
    draw_polar_segment(c, 135, 0, 0, WHITE, cx, 20, 90);
    draw_polar_segment(0, 0, c, 225, WHITE, cx, 20, 90);
    draw_polar_segment(c, 225, a, 0, WHITE, cx, 20, 90);
}

void expect_icons(int count)
{
    for (int i = 0; i < count; i++) {
        expect_icon(310 - 10 * i, 30);
    }
}

void expect_numbers(const char *score_text, const char *level_text)
{
    draw_text(score_text, 3, 3, 10, WHITE);
    draw_text(score_text, 4, 4, 10, WHITE);
    draw_text(level_text, 153, 3, 10, WHITE);
    draw_text(level_text, 154, 4, 10, WHITE);
}

void expect_rocks()
{
    for (const Rock &rock : rocks) {
        if (rock.active != 0) {
            draw_rock(rock.size, rock.x, rock.y, rock.heading, rock.outline);
        }
    }
}

// The colour of one cross line from its tape values: three steps of 128 above `base`.
Colour cross_colour(const int *t, int32_t base)
{
    return make_colour(t[2] % 3 * 128 + base, t[3] % 3 * 128 + base, t[4] % 3 * 128 + base);
}

// A shot's two crosses from seven tape values a line, 28 in all, starting at tape[at]: for each
// line the reaches 1 and 2, the colour's three steps, the reaches 3 and 4.
void expect_shot(const Shot &shot, const std::vector<int> &tape, size_t at)
{
    const int32_t bx = shot.x - 2 * shot.vx;
    const int32_t by = shot.y - 2 * shot.vy;
    // Trail: reaches up to 2, colour components 0, 128 or 255.
    for (int line = 0; line < 2; line++) {
        const int *t = &tape[at + 7 * line];
        const int32_t mirror = line == 0 ? 1 : -1;
        const int32_t d1 = t[0] % 3, d2 = t[1] % 3, d3 = t[5] % 3, d4 = t[6] % 3;
        draw_wrapped_line(bx - mirror * d1, by - d2, bx + mirror * d3, by + d4,
                          cross_colour(t, 0));
    }
    // Head: reaches up to 4, components 64, 192 or 255, each line drawn double.
    for (int line = 0; line < 2; line++) {
        const int *h = &tape[at + 14 + 7 * line];
        const int32_t mirror = line == 0 ? 1 : -1;
        const int32_t e1 = h[0] % 5, e2 = h[1] % 5, e3 = h[5] % 5, e4 = h[6] % 5;
        draw_thick_line(shot.x - mirror * e1, shot.y - e2, shot.x + mirror * e3, shot.y + e4,
                        cross_colour(h, 64));
    }
}

// One frame of the world as it stands, compared with a picture of what it should show.
class PlayFrame : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        harness::reset();
        clear_world();
        // A quiet world: free shot slots, the ship away with one life left and no countdown.
        for (Shot &shot : shots) {
            shot.life = -1;
        }
        lives = 1;
        level = 1;
    }

    void TearDown() override { screen = nullptr; }

    // draw_frame into one fresh screen, `expectation` into another, then pixel for pixel.
    template <typename Draw>
    ::testing::AssertionResult frame_shows(int frame_counter, int thrust_held, Draw expectation)
    {
        TestScreen drawn(GetParam());
        drawn.make_current();
        draw_frame(frame_counter, thrust_held);
        TestScreen wanted(GetParam());
        wanted.make_current();
        expectation();
        screen = nullptr;
        return picture::same_pixels(drawn, wanted);
    }
};

} // namespace

TEST_P(PlayFrame, ANewGameShowsShipRocksScoreLevelLivesAndTheZoomingBanner)
{
    // The real play loop from a new game; the background is blitted into both pictures.
    harness::open_screen(GetParam());
    TestScreen view(GetParam());
    view.make_current();
    harness::frame_limit = 3;
    srand(41);
    resume_available = 0;
    std::vector<int> live_rocks;
    std::vector<int32_t> timers;
    harness::on_flip = [&](int frame) {
        live_rocks.push_back(harness::active_rocks());
        timers.push_back(banner_timer);
        TestScreen wanted(GetParam());
        wanted.make_current();
        SDL_BlitSurface(background, nullptr, wanted.surface(), nullptr);
        expect_ship(160, 120, 90);
        expect_rocks();
        expect_numbers("000000", "1");
        expect_icons(3);
        // Frame 1 is odd: scale 40 at ((320 - 7 x 40) / 2, (240 - 40) / 2); frame 2 counts down.
        if (frame == 1) {
            draw_text("LEVEL 1", 20, 100, 40, make_colour(240, 128, 128));
        } else {
            draw_text("LEVEL 1", 23, 100, 39, make_colour(234, 128, 128));
        }
        view.make_current();
        EXPECT_TRUE(picture::same_pixels(view, wanted)) << "frame " << frame;
    };
    EXPECT_EQ(run_game(), 1);
    EXPECT_EQ(live_rocks, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(timers, (std::vector<int32_t>{40, 39, 39})) << "lowered in even frames only";
}

TEST_P(PlayFrame, AShotShowsATrailCrossAndAThickHeadCrossInRandomColours)
{
    // Slot 0 in flight, slot 1 free (-1, not drawn), slot 2 struck a rock this frame (life 0)
    // with its trail centred on the left edge.
    shots[0] = Shot{5, 100, 60, 3, -2};
    shots[1] = Shot{-1, 50, 200, 1, 1};
    shots[2] = Shot{0, 6, 150, 3, 0};
    const std::vector<int> tape = harness::rand_tape(97, 57);
    EXPECT_TRUE(frame_shows(1, 0, [&] {
        expect_shot(shots[0], tape, 0);
        expect_shot(shots[2], tape, 28);
        expect_numbers("000000", "1");
        expect_icons(1);
    }));
    EXPECT_EQ(rand(), tape[56]) << "seven draws a line, two lines a cross, two crosses a shot";
}

TEST_P(PlayFrame, EachLineOfACrossShowsItsOwnColour)
{
    // Seed 12 gives the two lines of each cross different colours, and each first line a near
    // end in a row above all of its second line, so both near ends show their own line's colour
    // (a line's far column is never drawn).
    shots[0] = Shot{5, 100, 60, 10, 0};
    const std::vector<int> tape = harness::rand_tape(12, 28);
    const int *trail1 = &tape[0], *trail2 = &tape[7], *head1 = &tape[14], *head2 = &tape[21];
    ASSERT_NE(cross_colour(trail1, 0), cross_colour(trail2, 0));
    ASSERT_NE(cross_colour(head1, 64), cross_colour(head2, 64));
    ASSERT_GT(trail1[1] % 3, trail2[1] % 3);
    ASSERT_GT(head1[1] % 5, head2[1] % 5);

    TestScreen drawn(GetParam());
    drawn.make_current();
    draw_frame(1, 0);
    screen = nullptr;
    // The trail is centred at (80, 60), the head at (100, 60).
    const struct {
        const char *what;
        int x, y;
        Colour colour;
    } ends[] = {
        {"trail, first line's near end", 80 - trail1[0] % 3, 60 - trail1[1] % 3,
         cross_colour(trail1, 0)},
        {"trail, second line's near end", 80 + trail2[0] % 3, 60 - trail2[1] % 3,
         cross_colour(trail2, 0)},
        {"head, first line's near end", 100 - head1[0] % 5, 60 - head1[1] % 5,
         cross_colour(head1, 64)},
        {"head, second line's near end", 100 + head2[0] % 5, 60 - head2[1] % 5,
         cross_colour(head2, 64)},
    };
    for (const auto &end : ends) {
        EXPECT_EQ(drawn.read(end.x, end.y), drawn.map(end.colour)) << end.what;
    }
    EXPECT_EQ(harness::rand_tape(12, 28), tape) << "the same draws for the whole picture";
    EXPECT_TRUE(frame_shows(1, 0, [&] {
        expect_shot(shots[0], tape, 0);
        expect_numbers("000000", "1");
        expect_icons(1);
    }));
}

TEST_P(PlayFrame, TheShipPointsItsNoseAlongTheHeadingAndTheFlameStraightBack)
{
    // Centre pixel (3, 100): the nose and flame cross the left edge, where lines are dropped or
    // wrapped whole.
    ship_active = 1;
    ship_x = 3 * 16 + 9;
    ship_y = 100 * 16 + 15;
    ship_heading = 200;
    for (const int thrust : {0, 1}) {
        const std::vector<int> tape = harness::rand_tape(5, 3);
        EXPECT_TRUE(frame_shows(1, thrust, [&] {
            expect_ship(3, 100, 200);
            if (thrust != 0) {
                const int32_t v = 128 + tape[0] % 128;
                draw_polar_segment(0, 0, tape[1] % 20, 180, make_colour(255, v, v), 3, 100, 200);
            }
            expect_numbers("000000", "1");
            expect_icons(1);
        })) << "thrust " << thrust;
        EXPECT_EQ(rand(), tape[thrust != 0 ? 2 : 0]);
    }
}

TEST_P(PlayFrame, LaterDrawingsCoverEarlierOnes)
{
    // Ship, shot, rock and spark piled on the score; then the banner under GAME OVER.
    ship_active = 1;
    ship_x = 20 * 16;
    ship_y = 12 * 16;
    ship_heading = 0;
    shots[0] = Shot{3, 24, 12, 2, 1};
    harness::place_rock(0, 18, 14, 1);
    rocks[0].heading = 30;
    sparks[0] = Spark{4, 12, 8, 14, 9};
    const std::vector<int> tape = harness::rand_tape(3, 28);
    EXPECT_TRUE(frame_shows(1, 0, [&] {
        expect_ship(20, 12, 0);
        expect_shot(shots[0], tape, 0);
        expect_rocks();
        draw_wrapped_line(12, 8, 26, 17, WHITE);
        expect_numbers("000000", "1");
        expect_icons(1);
    }));

    clear_world();
    for (Shot &shot : shots) {
        shot.life = -1;
    }
    level = 3;
    respawn_timer = 3;
    snprintf(banner_text, sizeof banner_text, "LEVEL 3");
    banner_timer = 20;
    EXPECT_TRUE(frame_shows(1, 0, [&] {
        expect_numbers("000000", "3");
        expect_icon(310, 3);
        draw_text("LEVEL 3", 90, 110, 20, make_colour(120, 128, 128));
        draw_text("GAME OVER", 97, 113, 14, WHITE);
    }));
}

TEST(FrameDraws, ComeFromFlameShotsAndTheZoomingGameOverOnly)
{
    TestScreen view(16);
    view.make_current();
    struct Case {
        const char *what;
        int32_t ship_active, thrust, lives, respawn_timer;
        int32_t shot_lives[SHOT_SLOTS];
        int draws;
    };
    const Case cases[] = {
        {"ship in play, no shots", 1, 0, 3, 0, {-1, -1, -1}, 0},
        {"thrust", 1, 1, 3, 0, {-1, -1, -1}, 2},
        {"thrust while away", 0, 1, 3, 20, {-1, -1, -1}, 0},
        {"one shot in flight", 1, 0, 3, 0, {30, -1, -1}, 28},
        {"one shot and thrust", 1, 1, 3, 0, {-1, 30, -1}, 30},
        {"shots of life 30, 0 and -1", 1, 0, 3, 0, {30, 0, -1}, 56},
        {"three shots and thrust", 1, 1, 3, 0, {1, 2, 3}, 86},
        {"game over zooming", 0, 0, 0, 100, {-1, -1, -1}, 3},
        {"game over at 15", 0, 0, 0, 15, {-1, -1, -1}, 3},
        {"game over landed", 0, 0, 0, 14, {-1, -1, -1}, 0},
        {"game over far off", 0, 0, 0, INT32_MAX, {-1, -1, -1}, 3},
        {"a life left", 0, 0, 1, 100, {-1, -1, -1}, 0},
        {"no lives but the ship in play", 1, 0, 0, 100, {-1, -1, -1}, 0},
        {"everything at once", 0, 1, 0, 50, {0, 0, 0}, 87},
    };
    for (const Case &c : cases) {
        clear_world();
        ship_active = c.ship_active;
        ship_x = 2560;
        ship_y = 1920;
        lives = c.lives;
        respawn_timer = c.respawn_timer;
        for (int i = 0; i < SHOT_SLOTS; i++) {
            shots[i] = Shot{c.shot_lives[i], 40 + 50 * i, 60, 2, 1};
        }
        const std::vector<int> tape = harness::rand_tape(11, c.draws + 1);
        draw_frame(2, c.thrust);
        EXPECT_EQ(rand(), tape[c.draws]) << c.what;
    }
}

TEST(FrameDraws, LeaveTheRestOfTheSequenceToTheRocksOfTheNextLevel)
{
    // The last rock went earlier: this frame draws flame and one shot, 30 draws, and then the
    // level clears, so level 2's rocks come from the draws that follow.
    harness::reset();
    harness::open_screen();
    clear_world();
    resume_available = 1;
    send_ship_home();
    lives = 3;
    level = 1;
    shots[0] = Shot{10, 50, 50, 2, 1};
    shots[1].life = -1;
    shots[2].life = -1;
    harness::at_frame(1, harness::key_down(KEY_UP));
    harness::frame_limit = 2;
    Rock spawned[ROCK_SLOTS];
    harness::on_flip = [&](int frame) {
        if (frame == 1) {
            memcpy(spawned, rocks, sizeof rocks);
        }
    };
    srand(23);
    run_game();
    EXPECT_EQ(level, 2);

    clear_world();
    srand(23);
    for (int i = 0; i < 30; i++) {
        rand();
    }
    level = 2;
    start_level();
    EXPECT_EQ(harness::active_rocks(), 3);
    EXPECT_EQ(memcmp(spawned, rocks, sizeof rocks), 0);
}

TEST_P(PlayFrame, TheRespawnIconStandsWhereTheLostLifeStood)
{
    ship_active = 1;
    ship_x = 2560;
    ship_y = 1920;
    lives = 3;
    TestScreen before(GetParam());
    before.make_current();
    draw_frame(1, 0);
    // The frame in which a rock took the ship: two icons left and a full-size respawn icon.
    ship_active = 0;
    lives = 2;
    respawn_timer = 30;
    TestScreen after(GetParam());
    after.make_current();
    draw_frame(1, 0);
    const picture::Legend ink = {{'#', WHITE}};
    const std::string icons = before.text(270, 0, 50, 40, ink);
    EXPECT_EQ(after.text(270, 0, 50, 40, ink), icons);
    EXPECT_NE(icons.find('#'), std::string::npos);
}

TEST_P(PlayFrame, TheRespawnIconShrinksToAPointAsTheCountdownRunsOut)
{
    struct Case {
        int32_t lives, respawn_timer, centre_x, m;
    };
    const Case cases[] = {
        {2, 100, 290, 30}, {2, 30, 290, 30}, {2, 29, 290, 29}, {2, 15, 290, 15},
        {3, 8, 280, 8},    {0, 2, 310, 2},   {-4, 20, 310, 20},
    };
    for (const Case &c : cases) {
        lives = c.lives;
        respawn_timer = c.respawn_timer;
        ship_active = 1; // keeps GAME OVER out of the picture
        ship_x = -100000; // and the ship far off the screen
        EXPECT_TRUE(frame_shows(1, 0, [&] {
            expect_numbers("000000", "1");
            expect_icons(c.lives);
            expect_icon(c.centre_x, c.m);
        })) << "lives " << c.lives << ", timer " << c.respawn_timer;
    }

    // At m = 1 every radius is 0: one pixel and its shadow at the centre.
    lives = 0;
    respawn_timer = 1;
    TestScreen drawn(GetParam());
    drawn.make_current();
    draw_frame(1, 0);
    const picture::Legend ink = {{'#', WHITE}};
    EXPECT_EQ(drawn.text(308, 18, 5, 5, ink), ".....\n.....\n..#..\n...s.\n.....\n");
}

TEST_P(PlayFrame, GameOverZoomsInNewRandomColoursAndLandsWhiteAt97And113)
{
    struct Case {
        int32_t lives, ship_active, t;
        bool shown, random;
        int32_t x, y, scale;
    };
    const Case cases[] = {
        {0, 0, 100, true, true, -290, 70, 100},
        {0, 0, 15, true, true, 92, 112, 15},
        {0, 0, 14, true, false, 97, 113, 14},
        {0, 0, 0, true, false, 97, 113, 14},
        {0, 0, -7, true, false, 97, 113, 14},
        {0, 0, 1000, true, true, -4340, -380, 1000},
        {1, 0, 14, false, false, 0, 0, 0},
        {-1, 0, 14, false, false, 0, 0, 0},
        {0, 1, 14, false, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        lives = c.lives;
        ship_active = c.ship_active;
        ship_x = -100000;
        respawn_timer = c.t;
        const std::vector<int> tape = harness::rand_tape(64, 3);
        EXPECT_TRUE(frame_shows(1, 0, [&] {
            expect_numbers("000000", "1");
            expect_icons(c.lives);
            if (c.t > 0) {
                expect_icon(310 - 10 * (c.lives > 0 ? c.lives : 0), c.t < 30 ? c.t : 30);
            }
            if (c.shown) {
                const Colour colour = c.random
                    ? make_colour(tape[0] % 255, tape[1] % 255, tape[2] % 255) : WHITE;
                draw_text("GAME OVER", c.x, c.y, c.scale, colour);
            }
        })) << "t " << c.t << ", lives " << c.lives << ", ship " << c.ship_active;
    }
}

TEST_P(PlayFrame, TheBannerShrinksEveryEvenFrameCentredByItsScaleAlone)
{
    struct Case {
        const char *text;
        int32_t timer;
        int frame_counter;
        int32_t after;
        bool shown;
        int32_t x0, y0;
    };
    const Case cases[] = {
        {"LEVEL 1", 40, 1, 40, true, 20, 100},
        {"LEVEL 1", 40, 2, 39, true, 23, 100},
        {"LEVEL 1", 40, -2, 39, true, 23, 100},
        {"LEVEL 1", 1, 1, 1, true, 156, 119},
        {"EXTRA LIFE", 33, 1, 33, false, 0, 0},
        {"EXTRA LIFE", 33, 2, 32, true, 0, 104},
        {"LEVEL 100", 36, 1, 36, false, 0, 0},
        {"LEVEL 100", 36, 4, 35, true, 2, 102},
        {"LEVEL 7", 0, 2, 0, false, 0, 0},
        {"LEVEL 7", -3, 2, -3, false, 0, 0},
    };
    for (const Case &c : cases) {
        snprintf(banner_text, sizeof banner_text, "%s", c.text);
        banner_timer = c.timer;
        EXPECT_TRUE(frame_shows(c.frame_counter, 0, [&] {
            expect_numbers("000000", "1");
            expect_icons(1);
            if (c.shown) {
                draw_text(c.text, c.x0, c.y0, c.after, make_colour(6 * c.after, 128, 128));
            }
        })) << c.text << " from " << c.timer << " in frame " << c.frame_counter;
        EXPECT_EQ(banner_timer, c.after);
    }
}

TEST_P(PlayFrame, TheLastBannerFrameCollapsesEachGlyphToAPoint)
{
    snprintf(banner_text, sizeof banner_text, "LEVEL 1");
    banner_timer = 1;
    TestScreen drawn(GetParam());
    drawn.make_current();
    draw_frame(2, 0);
    EXPECT_EQ(banner_timer, 0);
    // Character k at (160 + 3k, 120) in (0, 128, 128); the blank keeps its place.
    const picture::Legend ink = {{'c', make_colour(0, 128, 128)}};
    EXPECT_EQ(drawn.text(159, 119, 22, 4, ink), "......................\n"
                                                 ".c..c..c..c..c.....c..\n"
                                                 "..s..s..s..s..s.....s.\n"
                                                 "......................\n");
}

TEST_P(PlayFrame, NumbersAreBoldZeroFilledAndGrowToTheRight)
{
    struct Case {
        int32_t score, level;
        const char *score_text, *level_text;
    };
    const Case cases[] = {
        {0, 1, "000000", "1"},
        {1234, 10, "001234", "10"},
        {1234567, 100, "1234567", "100"},
        {-5, -1, "-000005", "-1"},
        {INT32_MIN, INT32_MAX, "-2147483648", "2147483647"},
    };
    for (const Case &c : cases) {
        score = c.score;
        level = c.level;
        EXPECT_TRUE(frame_shows(1, 0, [&] {
            expect_numbers(c.score_text, c.level_text);
            expect_icons(1);
        })) << c.score << ", " << c.level;
    }
}

TEST_P(PlayFrame, AWildWorldDrawsOnlyWhatCanReachTheScreen)
{
    // More lives than the row can show: the icons past the wrapped copy of the screen add
    // nothing, and the respawn icon beyond them is not drawn.
    lives = 1000;
    respawn_timer = 5;
    ship_active = 1;
    ship_x = -100000;
    EXPECT_TRUE(frame_shows(1, 0, [&] {
        expect_numbers("000000", "1");
        expect_icons(1000);
    }));

    // Values at the ends of the 32-bit range everywhere.
    lives = INT32_MAX;
    respawn_timer = INT32_MAX;
    score = INT32_MIN;
    level = INT32_MIN;
    ship_x = INT32_MIN;
    ship_y = INT32_MAX;
    ship_heading = INT32_MIN;
    banner_text[0] = '\0';
    banner_timer = INT32_MAX;
    shots[0] = Shot{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
    shots[1] = Shot{0, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
    sparks[0] = Spark{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    sparks[1] = Spark{1, 10, 10, INT32_MIN, INT32_MAX};
    const std::vector<int> tape = harness::rand_tape(8, 59);
    EXPECT_TRUE(frame_shows(INT32_MIN, 1, [&] {
        expect_numbers("-2147483648", "-2147483648");
        expect_icons(100);
    }));
    EXPECT_EQ(rand(), tape[58]) << "flame and two shots";
    EXPECT_EQ(banner_timer, INT32_MAX - 1);

    // A banner text that fills its array without a terminator shows all of its characters.
    memset(banner_text, 'A', sizeof banner_text);
    banner_timer = 2;
    lives = 1;
    respawn_timer = 0;
    score = 0;
    level = 1;
    EXPECT_TRUE(frame_shows(1, 0, [&] {
        expect_numbers("000000", "1");
        expect_icons(1);
        const std::string all_of_it(BANNER_TEXT_SIZE, 'A');
        draw_text(all_of_it.c_str(), 136, 119, 2, make_colour(12, 128, 128));
    }));
}

INSTANTIATE_TEST_SUITE_P(AllPixelSizes, PlayFrame, ::testing::ValuesIn(picture::all_depths()),
                         picture::depth_name);
