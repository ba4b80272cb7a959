// test_title_screen.cpp -- the real title screen driven by the scripted-play harness: the letters
// flying in and settling, the full title with credits, scores and menu, the growing rock, the
// controls and their results, and the pacing; pictures compared with the graphics layer's own.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/saved_game.h"
#include "gfx/gfx.h"
#include "harness.h"
#include "loop/play_loop.h"
#include "loop/title.h"
#include "picture.h"
#include "platform/buttons.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "program_runner.h"
#include "world/world.h"

using picture::TestScreen;

namespace {

const Colour WHITE = make_colour(255, 255, 255);
const Colour GREEN = make_colour(0, 255, 0);
const char TITLE[] = "ORBITSHARD";

// What set-up draws: each letter's x then y, then the rock's x, y, vx and vy.
struct TitleStart {
    int32_t letter_x[10], letter_y[10];
    int32_t rock_x, rock_y, rock_vx, rock_vy;
};

TitleStart title_start(unsigned seed)
{
    const std::vector<int> tape = harness::rand_tape(seed, 24);
    TitleStart start;
    for (int i = 0; i < 10; i++) {
        start.letter_x[i] = tape[2 * i] % 320;
        start.letter_y[i] = tape[2 * i + 1] % 240;
    }
    start.rock_x = tape[20] % 320;
    start.rock_y = tape[21] % 240;
    start.rock_vx = tape[22] % 4 + 2;
    start.rock_vy = tape[23] % 10 - 5;
    return start;
}

// How far letter i starts from its resting place, each way.
int32_t reach_x(const TitleStart &start, int i)
{
    return std::abs(start.letter_x[i] - (90 + 14 * i));
}

int32_t reach_y(const TitleStart &start, int i)
{
    return std::abs(start.letter_y[i] - 100);
}

bool starts_in_its_box(const TitleStart &start, int i)
{
    return reach_x(start, i) <= 8 && reach_y(start, i) <= 8;
}

constexpr unsigned SEED_SEARCH_END = 10000000;

// The first seed from 1 on with a letter whose start (dx, dy) from its resting place `fits`;
// 0 when no seed up to the search's end has one.
template <typename Fits> unsigned seed_with_letter(Fits fits)
{
    for (unsigned seed = 1; seed < SEED_SEARCH_END; seed++) {
        const TitleStart start = title_start(seed);
        for (int i = 0; i < 10; i++) {
            if (fits(start.letter_x[i] - (90 + 14 * i), start.letter_y[i] - 100)) {
                return seed;
            }
        }
    }
    return 0;
}

// The rock after `frame` frames: drifted and wrapped, turned 2 degrees a frame, its radii
// divided by a shrink that falls by one every third frame from 40 to 1.
void expect_rock(const TitleStart &start, int frame)
{
    const int32_t radius[12] = {40, 30, 40, 25, 40, 35, 40, 30, 45, 25, 30, 45};
    const int32_t angle[12] = {0, 30, 55, 90, 120, 130, 160, 200, 220, 265, 300, 335};
    const int32_t x = (start.rock_x + frame * start.rock_vx) % 320;
    const int32_t y = ((start.rock_y + frame * start.rock_vy) % 240 + 240) % 240;
    const int32_t spin = 2 * frame % 360;
    const int32_t shrink = 40 - frame / 3 > 1 ? 40 - frame / 3 : 1;
    for (int k = 0; k < 12; k++) {
        const int j = (k + 1) % 12;
        draw_polar_segment(radius[k] / shrink, angle[k], radius[j] / shrink, angle[j], WHITE, x, y,
                           spin);
    }
}

void expect_menu(bool resume)
{
    draw_text("A - NEW GAME", 115, 180, 5, GREEN);
    if (resume) {
        draw_text("X - CONTINUE", 115, 200, 5, GREEN);
    }
}

void fill_black()
{
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
}

// The first frame, in white: a letter that started in its settling box has settled there at
// once (steering set it moving), every other one is still where it started.
void expect_first_frame(const TitleStart &start, bool resume)
{
    fill_black();
    for (int i = 0; i < 10; i++) {
        if (starts_in_its_box(start, i)) {
            draw_glyph(TITLE[i], 90 + 14 * i, 100, 10, WHITE);
        } else {
            draw_glyph(TITLE[i], start.letter_x[i], start.letter_y[i], 10, WHITE);
        }
    }
    expect_menu(resume);
    expect_rock(start, 1);
}

// The full title in `frame`: letters in their cycling colours, credits, scores, menu and rock.
void expect_full_title(const TitleStart &start, int frame, const char *high_line,
                       const char *score_line, bool resume)
{
    fill_black();
    for (int i = 0; i < 10; i++) {
        const Colour colour = make_colour((frame + i) % 255, (2 * frame + 256 + 2 * i) % 255,
                                          (5 * frame + 5 * i) % 255);
        draw_glyph(TITLE[i], 90 + 14 * i, 100, 10, colour);
    }
    draw_text("BY QUAX MERIDOLT", 96, 140, 5, make_colour(128, 128, 128));
    draw_text("PORTED BY TORNVEX & MOD BY ZUVARIK", 24, 155, 5, make_colour(96, 96, 96));
    draw_text(high_line, 105, 5, 5, make_colour(128, 255, 255));
    draw_text(high_line, 106, 6, 5, make_colour(128, 255, 255));
    if (score_line != nullptr) {
        draw_text(score_line, 105, 25, 5, make_colour(128, 128, 255));
        draw_text(score_line, 106, 26, 5, make_colour(128, 128, 255));
    }
    expect_menu(resume);
    expect_rock(start, frame);
}

class TitleScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::reset();
        clear_world();
        harness::frame_limit = 400; // a screen that never leaves still ends
    }

    void TearDown() override { screen = nullptr; }
};

// The title screen at one pixel size, pictures compared frame by frame.
class TitlePicture : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        harness::reset();
        clear_world();
        harness::frame_limit = 400;
    }

    void TearDown() override { screen = nullptr; }

    // Runs the title screen from `seed` into a test screen, leaving with Space after frame
    // `last`. At every flip `expectation(frame)` draws into a fresh screen and says whether
    // that frame is to be compared with it.
    template <typename Expect> int run_compared(unsigned seed, int last, Expect expectation)
    {
        TestScreen view(GetParam());
        view.make_current();
        harness::at_frame(last, harness::key_down(KEY_SPACE));
        harness::on_flip = [&](int frame) {
            TestScreen wanted(GetParam());
            wanted.make_current();
            const bool compare = expectation(frame);
            view.make_current();
            if (compare) {
                EXPECT_TRUE(picture::same_pixels(view, wanted)) << "frame " << frame;
            }
        };
        srand(seed);
        const int result = run_title_screen();
        harness::on_flip = nullptr;
        return result;
    }
};

} // namespace

TEST_P(TitlePicture, LettersStartWhiteWhereTheyFellAndThoseInTheirBoxSettleAtOnce)
{
    // Seeds with a letter on the edge of its settling box, and with one just outside it.
    const unsigned seeds[] = {
        2,
        seed_with_letter([](int32_t dx, int32_t dy) { return dx == 8 && std::abs(dy) <= 8; }),
        seed_with_letter([](int32_t dx, int32_t dy) { return std::abs(dx) <= 8 && dy == -9; }),
    };
    for (const unsigned seed : seeds) {
        ASSERT_NE(seed, 0u);
        harness::reset();
        const TitleStart start = title_start(seed);
        run_compared(seed, 1, [&](int) {
            expect_first_frame(start, false);
            return true;
        });
        EXPECT_EQ(harness::flips, 1) << "seed " << seed;
    }
}

TEST_P(TitlePicture, TheFullTitleCyclesItsColoursWithCreditsScoresAndTheGrowingRock)
{
    const unsigned seed = 2;
    const TitleStart start = title_start(seed);
    score = 1234;
    high_score = 5000;
    // Every frame from 62, by when all letters have settled, to 120, when the rock is whole.
    const int result = run_compared(seed, 120, [&](int frame) {
        if (frame < 62) {
            return false;
        }
        expect_full_title(start, frame, "HIGH 005000", "LAST 001234", false);
        return true;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(harness::flips, 120);
}

TEST_P(TitlePicture, TheScoreLineShowsTheLastOrStoredScoreAndBlinksWhenItIsTheHighScore)
{
    struct Case {
        int32_t score, high_score, resume;
        int frame;
        const char *high_line, *score_line;
    };
    const Case cases[] = {
        {0, 0, 0, 62, "HIGH 000000", nullptr},
        {1234, 5000, 0, 62, "HIGH 005000", "LAST 001234"},
        {1234, 5000, 1, 75, "HIGH 005000", "SCR  001234"},
        {5000, 5000, 0, 69, "HIGH 005000", "LAST 005000"},
        {5000, 5000, 0, 70, "HIGH 005000", nullptr},
        {5000, 5000, 1, 79, "HIGH 005000", nullptr},
        {5000, 5000, 1, 80, "HIGH 005000", "SCR  005000"},
        {12345678, 12345678, 0, 100, "HIGH 12345678", "LAST 12345678"},
    };
    const unsigned seed = 2;
    const TitleStart start = title_start(seed);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.score_line != nullptr ? c.score_line : "no score line");
        harness::reset();
        score = c.score;
        high_score = c.high_score;
        resume_available = c.resume;
        run_compared(seed, c.frame, [&](int frame) {
            if (frame != c.frame) {
                return false;
            }
            expect_full_title(start, frame, c.high_line, c.score_line, c.resume == 1);
            return true;
        });
        EXPECT_EQ(harness::flips, c.frame);
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(high_score, c.high_score);
    }
}

TEST_P(TitlePicture, ALetterThatStartsOnItsRestingPlaceCountsAsSettled)
{
    // A seed whose random start puts a letter exactly on its resting place.
    const unsigned seed =
        seed_with_letter([](int32_t dx, int32_t dy) { return dx == 0 && dy == 0; });
    ASSERT_NE(seed, 0u);
    const TitleStart start = title_start(seed);
    run_compared(seed, 62, [&](int frame) {
        if (frame != 62) {
            return false;
        }
        expect_full_title(start, frame, "HIGH 000000", nullptr, false);
        return true;
    });
    EXPECT_EQ(harness::flips, 62) << "seed " << seed;
}

TEST(TitleLetters, SwingTowardTheirPlaceAndSettleOnlyWhileMoving)
{
    struct Case {
        int32_t x, y;
        int settles_in;  // the step that settles the letter; 0 for never
    };
    const Case cases[] = {
        {98, 100, 1},   // in the box: steering sets it moving, so it settles at once
        {82, 92, 1},    // the box's far corner
        {99, 100, 2},   // one beyond: a step of 1 brings it in
        {90, 109, 2},
        {0, 0, 26},     // 1, 2, 3, 4, then 4 a frame: 94 in both at step 26
        {90, 100, 0},   // on its place with no speed: never moving, never settling
    };
    for (const Case &c : cases) {
        TitleLetter letter{c.x, c.y, 0, 0};
        int settled = 0;
        for (int step = 1; step <= 80; step++) {
            if (step_title_letter(letter, 90)) {
                EXPECT_EQ(settled, 0) << "counted twice from (" << c.x << ", " << c.y << ")";
                settled = step;
            }
        }
        EXPECT_EQ(settled, c.settles_in) << "from (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(letter.x, 90);
        EXPECT_EQ(letter.y, 100);
        EXPECT_EQ(letter.vx, 0);
        EXPECT_EQ(letter.vy, 0);
    }
}

TEST(TitleLetters, EveryStartButTheRestingPlaceSettlesWithin62FramesHalfWithin26)
{
    int worst = 0;
    int within_25 = 0;
    int within_26 = 0;
    int starts = 0;
    for (int i = 0; i < 10; i++) {
        const int32_t home_x = 90 + 14 * i;
        for (int32_t x = 0; x < 320; x++) {
            for (int32_t y = 0; y < 240; y++) {
                if (x == home_x && y == 100) {
                    continue;
                }
                TitleLetter letter{x, y, 0, 0};
                int steps = 1;
                while (!step_title_letter(letter, home_x) && steps < 100) {
                    steps++;
                }
                worst = steps > worst ? steps : worst;
                within_25 += steps <= 25 ? 1 : 0;
                within_26 += steps <= 26 ? 1 : 0;
                starts++;
            }
        }
    }
    EXPECT_EQ(worst, 62);
    EXPECT_LT(2 * within_25, starts);
    EXPECT_GE(2 * within_26, starts);
}

TEST_F(TitleScreen, EveryLetterHasSettledByFrame62AndNothingButLettersShowsBefore)
{
    TestScreen view(16);
    const picture::Legend ink = {{'g', make_colour(128, 128, 128)}};
    for (unsigned seed = 100; seed < 110; seed++) {
        harness::reset();
        view.make_current();
        const TitleStart start = title_start(seed);
        int first_full = 0;
        harness::at_frame(62, harness::key_down(KEY_SPACE));
        harness::on_flip = [&](int frame) {
            // The author's line shows with the full title only.
            const bool credits = view.text(96, 140, 125, 11, ink).find('g') != std::string::npos;
            if (credits && first_full == 0) {
                first_full = frame;
            }
            if (frame == 62) {
                TestScreen wanted(16);
                wanted.make_current();
                expect_full_title(start, 62, "HIGH 000000", nullptr, false);
                view.make_current();
                EXPECT_TRUE(picture::same_pixels(view, wanted)) << "seed " << seed;
            }
        };
        srand(seed);
        run_title_screen();
        EXPECT_GE(first_full, 2) << "seed " << seed;
        EXPECT_LE(first_full, 62) << "seed " << seed;
    }
}

TEST_F(TitleScreen, ControlsQuitStartOrContinueAndIgnoreEverythingElse)
{
    TestScreen view(16);
    struct Case {
        const char *what;
        InputEvent event;
        int32_t resume;
        int result;
        int32_t resume_after;
        int flips;
    };
    const Case cases[] = {
        {"Escape", harness::key_down(KEY_ESCAPE), 1, 1, 1, 3},
        {"window closed", harness::quit_event(), 1, 1, 1, 3},
        {"button 9", harness::joy_down(BUTTON_SELECT), 0, 1, 0, 3},
        {"Space with a game", harness::key_down(KEY_SPACE), 1, 0, 1, 3},
        {"Space without", harness::key_down(KEY_SPACE), 0, 0, 0, 3},
        {"button 12", harness::joy_down(BUTTON_A), 1, 0, 0, 3},
        {"button 15 with a game", harness::joy_down(BUTTON_X), 1, 0, 1, 3},
        {"button 15 without", harness::joy_down(BUTTON_X), 0, 1, 0, 6},
        {"key A with a game", harness::key_down(KEY_A), 1, 0, 0, 3},
        {"key A without", harness::key_down(KEY_A), 0, 0, 0, 3},
        {"key X with a game", harness::key_down(KEY_X), 1, 0, 1, 3},
        {"key X without", harness::key_down(KEY_X), 0, 1, 0, 6},
        {"Escape released", harness::key_up(KEY_ESCAPE), 1, 1, 1, 6},
        {"button 9 released", harness::joy_up(BUTTON_SELECT), 1, 1, 1, 6},
        {"key A released", harness::key_up(KEY_A), 1, 1, 1, 6},
        {"another key", harness::key_down(KEY_B), 1, 1, 1, 6},
        {"Alt+Enter, refused", harness::key_down(KEY_RETURN, true), 0, 1, 0, 6},
        {"another button", harness::joy_down(BUTTON_B), 1, 1, 1, 6},
    };
    harness::use_fake_effects(); // any sound the title screen asked for would reach the mixer
    // Video is up, as whenever the game has a screen: the library then refuses to switch a
    // surface that is not its own (classic SDL 1.2 reads its video state unchecked).
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (const Case &c : cases) {
        harness::reset();
        clear_world();
        view.make_current();
        harness::frame_limit = 6; // the closing of the window, should the event be ignored
        resume_available = c.resume;
        score = 700;
        high_score = 900;
        harness::at_frame(3, c.event);
        const std::vector<int> tape = harness::rand_tape(17, 25);
        EXPECT_EQ(run_title_screen(), c.result) << c.what;
        EXPECT_EQ(resume_available, c.resume_after) << c.what;
        EXPECT_EQ(harness::flips, c.flips) << c.what;
        EXPECT_EQ(rand(), tape[24]) << c.what << ": set-up draws 24 values, frames none";
        EXPECT_EQ(score, 700);
        EXPECT_EQ(high_score, 900);
        EXPECT_TRUE(harness::mixer_log.empty()) << c.what;
    }

    // Several events in one frame all count; a quit, once asked for, stays.
    harness::reset();
    harness::at_frame(2, harness::key_down(KEY_ESCAPE));
    harness::at_frame(2, harness::key_down(KEY_SPACE));
    EXPECT_EQ(run_title_screen(), 1);
    harness::reset();
    resume_available = 1;
    harness::at_frame(2, harness::joy_down(BUTTON_A));
    harness::at_frame(2, harness::joy_down(BUTTON_SELECT));
    EXPECT_EQ(run_title_screen(), 1);
    EXPECT_EQ(resume_available, 0);
}

TEST_F(TitleScreen, AltEnterSwitchesTheRealScreenBothWaysAndChoosesNothing)
{
    harness::open_screen();
    ASSERT_EQ(screen->flags & SDL_FULLSCREEN, 0u);
    std::vector<bool> full_screen;
    harness::on_flip = [&](int) { full_screen.push_back((screen->flags & SDL_FULLSCREEN) != 0); };
    resume_available = 1;
    harness::at_frame(2, harness::key_down(KEY_RETURN, true));
    harness::at_frame(3, harness::key_down(KEY_RETURN));
    harness::at_frame_sdl(4, harness::sdl_key_down(SDLK_RETURN, KMOD_RALT));
    harness::at_frame_sdl(5, harness::sdl_key_down(SDLK_RETURN, KMOD_LCTRL));
    harness::at_frame(6, harness::key_down(KEY_SPACE));
    EXPECT_EQ(run_title_screen(), 0);
    EXPECT_EQ(full_screen, (std::vector<bool>{false, true, true, false, false, false}));
    EXPECT_EQ(resume_available, 1);
}

TEST_F(TitleScreen, ButtonAClearsTheContinueLineAlreadyInTheLastFrameDrawn)
{
    TestScreen view(16);
    view.make_current();
    resume_available = 1;
    const picture::Legend ink = {{'g', GREEN}};
    std::vector<bool> continue_shown;
    harness::on_flip = [&](int) {
        continue_shown.push_back(view.text(115, 200, 96, 11, ink).find('g') != std::string::npos);
    };
    harness::at_frame(5, harness::joy_down(BUTTON_A));
    EXPECT_EQ(run_title_screen(), 0);
    EXPECT_EQ(continue_shown, (std::vector<bool>{true, true, true, true, false}));
    EXPECT_EQ(resume_available, 0);
}

// A save that fails is said on the title screen's last line, in red, for its first 250 frames (5
// seconds), where a player started from the menu looks; the same failure met again is not news,
// a save that succeeds ends it at once, and a failure after that is said again.
TEST_F(TitleScreen, AFailedSaveIsSaidOnTheLastLineForFiveSeconds)
{
    TestScreen view(16);
    view.make_current();
    FILE *log = tmpfile();
    ASSERT_NE(log, nullptr);
    log_stream = log;
    const program_runner::ScratchDir dir;
    const std::string blocked = dir.file("blocked.dat");
    ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
    const picture::Legend ink = {{'r', make_colour(255, 64, 64)}};
    // Which title frames show the notice, the title left with Space after `frames`.
    const auto title_frames = [&](int frames) {
        std::vector<bool> shown;
        harness::on_flip = [&](int) {
            shown.push_back(view.text(52, 220, 216, 11, ink).find('r') != std::string::npos);
        };
        harness::flips = 0;
        harness::at_frame(frames, harness::key_down(KEY_SPACE));
        srand(3);
        run_title_screen();
        harness::on_flip = nullptr;
        return shown;
    };
    const auto save = [&] {
        testing::internal::CaptureStderr();
        save_saved_game(blocked.c_str());
        testing::internal::GetCapturedStderr();
    };
    std::vector<bool> five_seconds(250, true);
    five_seconds.push_back(false);
    five_seconds.push_back(false);

    save();
    EXPECT_EQ(title_frames(252), five_seconds);
    save();
    EXPECT_EQ(title_frames(3), std::vector<bool>(3, false)) << "the same failure again";
    save();
    ASSERT_EQ(rmdir(blocked.c_str()), 0);
    save_saved_game(blocked.c_str()); // succeeds
    ASSERT_EQ(remove(blocked.c_str()), 0);
    EXPECT_EQ(title_frames(3), std::vector<bool>(3, false)) << "saved";
    ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
    save();
    EXPECT_EQ(title_frames(252), five_seconds) << "a new failure";
    fclose(log);
    log_stream = nullptr;
}

TEST_F(TitleScreen, EscapeQuitsFromTheTitleButOnlyLeavesThePlayLoop)
{
    // As the program runs them: title, game, title, until one of them asks to quit.
    harness::open_screen();
    srand(5);
    harness::on_flip = [](int frame) {
        if (frame == 3) {
            harness::push(harness::key_down(KEY_SPACE));  // title: play
        } else if (frame == 6) {
            harness::push(harness::key_down(KEY_ESCAPE)); // play loop: back to the title
        } else if (frame == 9) {
            harness::push(harness::key_down(KEY_ESCAPE)); // title: quit
        }
    };
    std::vector<int> results;
    for (int visit = 0; visit < 5; visit++) {
        const int title = run_title_screen();
        results.push_back(title);
        if (title != 0) {
            break;
        }
        const int game = run_game();
        results.push_back(game);
        if (game != 0) {
            break;
        }
    }
    EXPECT_EQ(results, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(harness::flips, 10);
    EXPECT_EQ(resume_available, 1) << "the game left with Escape can be continued";
}

TEST_F(TitleScreen, FramesArePacedToTwentyMillisecondsFromTheirStart)
{
    TestScreen view(16);
    struct Case {
        uint32_t flip_cost, clock;
        std::vector<uint32_t> delays;
    };
    const Case cases[] = {
        {0, 0, {20, 20, 20}},
        {7, 0, {13, 13, 13}},
        {20, 0, {}},
        {35, 0, {}},
        // The end of the frame counted past the wrap of the millisecond clock is never "less".
        {0, 0xfffffff0u, {}},
    };
    for (const Case &c : cases) {
        harness::reset();
        view.make_current();
        harness::flip_cost_ms = c.flip_cost;
        harness::clock_ms = c.clock;
        harness::at_frame(3, harness::key_down(KEY_SPACE));
        run_title_screen();
        EXPECT_EQ(harness::delays, c.delays) << "flip cost " << c.flip_cost;
    }
}

INSTANTIATE_TEST_SUITE_P(AllPixelSizes, TitlePicture, ::testing::ValuesIn(picture::all_depths()),
                         picture::depth_name);
