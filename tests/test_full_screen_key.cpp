// test_full_screen_key.cpp -- Alt+Enter on the title screen and in play: the real screen switches
// between full screen and a window and back, and the key is no control of the game, whether the
// switch is made or refused.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "game/game.h"
#include "harness.h"
#include "picture.h"
#include "shell/shell.h"
#include "title/title.h"

namespace {

SDL_Event with_mod(SDL_Event event, int mod)
{
    event.key.keysym.mod = static_cast<SDLMod>(mod);
    return event;
}

SDL_Event alt_enter()
{
    return with_mod(harness::key_down(SDLK_RETURN), KMOD_LALT);
}

bool full_screen()
{
    return (screen->flags & SDL_FULLSCREEN) != 0;
}

// A game to continue: the ship in play at the centre and one still rock far in a corner.
void continue_game()
{
    harness::clear_world();
    resume_available = 1;
    ship_x = 2560;
    ship_y = 1920;
    ship_heading = 90;
    ship_active = 1;
    lives = 3;
    level = 1;
    harness::place_rock(0, 20, 20, 2);
}

class FullScreenKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::reset();
        harness::clear_world();
        harness::frame_limit = 400;
    }

    void TearDown() override { screen = nullptr; }
};

} // namespace

TEST_F(FullScreenKey, SwitchesTheRealScreenBothWaysOnTheTitleAndInPlay)
{
    harness::open_screen();
    SDL_Surface *const opened = screen;
    ASSERT_FALSE(full_screen());
    std::vector<bool> seen;
    harness::on_flip = [&seen](int) { seen.push_back(full_screen()); };

    resume_available = 1;
    harness::at_frame(2, alt_enter());
    harness::at_frame(3, harness::key_down(SDLK_RETURN));
    harness::at_frame(4, with_mod(harness::key_down(SDLK_RETURN), KMOD_RALT));
    harness::at_frame(5, with_mod(harness::key_down(SDLK_RETURN), KMOD_LCTRL));
    harness::at_frame(6, harness::key_down(SDLK_SPACE));
    EXPECT_EQ(run_title_screen(), 0);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true, false, false, false}));
    EXPECT_EQ(resume_available, 1);

    seen.clear();
    harness::reset();
    harness::on_flip = [&seen](int) { seen.push_back(full_screen()); };
    continue_game();
    harness::at_frame(2, with_mod(harness::key_down(SDLK_KP_ENTER), KMOD_LALT));
    harness::at_frame(3, alt_enter());
    harness::at_frame(4, with_mod(harness::key_down(SDLK_RETURN), KMOD_LALT | KMOD_LSHIFT));
    harness::at_frame(5, harness::key_down(SDLK_ESCAPE));
    EXPECT_EQ(run_game(), 0);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, true}));
    EXPECT_EQ(screen, opened) << "the game draws into the same surface all along";
}

// The same frames with and without Alt+Enter (refused: a test screen is no video surface) and
// the keys around it, and Enter with other modifiers: the same world, pictures and draws.
TEST_F(FullScreenKey, IsNoControlInPlayAndARefusalChangesNothing)
{
    const SDL_Event noise[] = {
        harness::key_down(SDLK_LALT), alt_enter(), harness::key_up(SDLK_RETURN),
        with_mod(harness::key_down(SDLK_KP_ENTER), KMOD_RALT), harness::key_up(SDLK_LALT),
        with_mod(harness::key_down(SDLK_RETURN), KMOD_LCTRL), harness::key_down(SDLK_RETURN),
    };
    struct Run {
        int result;
        int flips;
        int32_t heading, vx, vy, x, y;
        int shots;
        int next_rand;
    };
    auto play = [&](picture::TestScreen &view, bool with_noise) {
        harness::reset();
        view.make_current();
        continue_game();
        ship_vx = 5;
        srand(3);
        harness::at_frame(2, harness::key_down(SDLK_UP));
        harness::at_frame(6, harness::key_up(SDLK_UP));
        if (with_noise) {
            for (int frame = 2; frame <= 8; frame++) {
                for (const SDL_Event &event : noise) {
                    harness::at_frame(frame, event);
                }
            }
        }
        harness::at_frame(9, harness::key_down(SDLK_ESCAPE));
        Run run{};
        run.result = run_game();
        run.flips = harness::flips;
        run.heading = ship_heading;
        run.vx = ship_vx;
        run.vy = ship_vy;
        run.x = ship_x;
        run.y = ship_y;
        for (const Shot &shot : shots) {
            run.shots += shot.life > 0 ? 1 : 0;
        }
        run.next_rand = rand();
        return run;
    };
    picture::TestScreen quiet(16);
    picture::TestScreen noisy(16);
    const Run a = play(quiet, false);
    const Run b = play(noisy, true);
    EXPECT_EQ(b.result, a.result);
    EXPECT_EQ(b.flips, 9);
    EXPECT_EQ(b.heading, a.heading);
    EXPECT_EQ(b.vx, a.vx);
    EXPECT_EQ(b.vy, a.vy);
    EXPECT_NE(a.vy, 0) << "the run thrusts, so a lost release would show";
    EXPECT_EQ(b.x, a.x);
    EXPECT_EQ(b.y, a.y);
    EXPECT_EQ(b.shots, 0);
    EXPECT_EQ(b.next_rand, a.next_rand);
    EXPECT_TRUE(picture::same_pixels(noisy, quiet));
}
