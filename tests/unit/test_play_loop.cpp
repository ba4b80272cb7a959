// test_play_loop.cpp -- the real play loop driven frame by frame from scripted input on the
// virtual clock: entry, controls, thrust and friction, firing, death and respawn, leaving, level
// clear, pacing and the high score.
// Expected values are worked out from the rules and written out, not taken from the game's
// constants: a wrong constant then fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "harness.h"
#include "loop/play_loop.h"
#include "picture.h"
#include "platform/buttons.h"
#include "platform/screen.h"
#include "world/rules.h"
#include "world/world.h"

namespace {

// Scripts input by frame number, runs the real loop until it leaves, and looks at the global world
// either afterwards or from a callback at each flip. The fixture puts a known game into that
// world, and tests that loop over cases reset the harness and rebuild what they need between runs.
// Frames are counted from 1 since the last harness reset, not since the loop was entered, so a
// second call goes on from the number where the first stopped. A recorded entry at index i
// therefore belongs to frame i + 1.
struct ShipState {
    int32_t active;
    int32_t timer;
};

// Holds no game state of its own: the world, the screen and the harness are global, so a test that
// runs several cases has to put them back itself.
class PlayLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::reset();
        harness::open_screen();
        harness::use_fake_effects();
        harness::frame_limit = 1000; // a loop that never leaves still ends
        // Fixes the random draws, so that a test that starts a level gets the same rocks at each
        // run.
        srand(1);
        continue_game();
    }

    // A game to continue: the ship in play at the centre, heading up, and one still rock far in
    // a corner so that no level is cleared.
    static void continue_game()
    {
        // Must come first, as it would wipe the settings that follow.
        clear_world();
        // Makes the loop continue this world; with 0 it would start a new game over it.
        resume_available = 1;
        send_ship_home();
        lives = 3;
        level = 1;
        // Slot 0 is the rock that tests replace when they want the level to be clearable. At (20,
        // 20) it is also outside the box that blocks a respawn.
        harness::place_rock(0, 20, 20, 2);
    }

    // The ship away, with `timer` frames of countdown left.
    static void ship_away(int32_t timer)
    {
        ship_active = 0;
        respawn_timer = timer;
    }

    // Scripts Escape for the given frame and returns the loop's result. That frame is still played
    // out and shown, so play_until(45) gives 45 flips. The number counts from the last harness
    // reset: after ten frames, a further twenty need 30 here.
    static int play_until(int frame)
    {
        harness::at_frame(frame, harness::key_down(KEY_ESCAPE));
        return run_game();
    }

    // Records (ship_active, respawn_timer) after every frame in ship_trace.
    void trace_ship()
    {
        ship_trace.clear();
        harness::on_flip = [this](int) { ship_trace.push_back({ship_active, respawn_timer}); };
    }

    // Entry i is the ship after frame i + 1. Tests that run several cases clear it between them,
    // or it would go on growing.
    std::vector<ShipState> ship_trace;
};

} // namespace

// Starts a game directly with seed 12 and keeps its rocks, then lets the loop start one from the
// same seed. Equal rocks show that the loop begins with the same new game and has neither drawn a
// random number before it nor moved the rocks in frame 1.
TEST_F(PlayLoop, EntryStartsANewGameWhenNothingIsToBeResumed)
{
    clear_world();
    high_score = 99;
    srand(12);
    new_game();
    Rock expected[ROCK_SLOTS];
    for (int i = 0; i < ROCK_SLOTS; i++) {
        expected[i] = rocks[i];
    }

    // Leaves nothing to resume again, and reseeds because new_game() above has used up random
    // numbers.
    clear_world();
    high_score = 99;
    srand(12);
    int rocks_seen = -1;
    int32_t resume_seen = -1;
    // The count and the flag are taken at the flip, when the game is running, and not after the
    // loop has left.
    harness::on_flip = [&](int frame) {
        if (frame == 1) {
            rocks_seen = harness::active_rocks();
            resume_seen = resume_available;
        }
    };
    EXPECT_EQ(play_until(1), 0);
    EXPECT_EQ(rocks_seen, 2);
    EXPECT_EQ(resume_seen, 1);
    EXPECT_EQ(ship_x, 2560);
    EXPECT_EQ(ship_y, 1920);
    EXPECT_EQ(ship_heading, 90);
    EXPECT_EQ(ship_active, 1);
    EXPECT_EQ(lives, 3);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(high_score, 99);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(rocks[i].x, expected[i].x) << "frame 1 is no rock step";
        EXPECT_EQ(rocks[i].y, expected[i].y);
        // New rocks start outside the band of rows 40 to 199, away from the ship's row 120.
        EXPECT_TRUE(rocks[i].y < 40 || rocks[i].y >= 200) << rocks[i].y;
        EXPECT_EQ(rocks[i].size, expected[i].size);
    }
    ASSERT_GE(harness::mixer_log.size(), 2u);
    EXPECT_EQ(harness::mixer_log[0], "playing_music") << "the music is the first sound";
    EXPECT_EQ(harness::mixer_log[1], "music");
}

TEST_F(PlayLoop, EntryContinuesTheWorldAsItLies)
{
    score = 1234;
    level = 5;
    high_score = 2000;
    // A shot with life -1 and a speed of 5: had the loop moved it, x would be 82 and not 77.
    shots[2] = Shot{-1, 77, 66, 5, 5};
    EXPECT_EQ(play_until(1), 0);
    EXPECT_EQ(level, 5);
    EXPECT_EQ(score, 1234);
    EXPECT_EQ(harness::active_rocks(), 1);
    EXPECT_EQ(rocks[0].x, 20);
    EXPECT_EQ(shots[2].x, 77) << "a spent shot is left alone";
    EXPECT_EQ(resume_available, 1) << "leaving with Escape keeps the game resumable";
    EXPECT_EQ(high_score, 2000);
    EXPECT_EQ(harness::mixer_matching("music").size(), 1u);
}

// Left adds 8 degrees and right takes 8 away, kept within 0 to 359: 2 - 8 gives 354, and 354 + 8
// gives 2. The second half holds left for a whole turn, 45 x 8 = 360.
TEST_F(PlayLoop, TurningStepsEightDegreesAndWrapsAroundTheCircle)
{
    const struct {
        int32_t heading;
        InputEvent press;
        int32_t expected;
    } cases[] = {
        {2, harness::key_down(KEY_RIGHT), 354},
        {354, harness::key_down(KEY_LEFT), 2},
        {90, harness::joy_down(BUTTON_LEFT), 98},
        {90, harness::joy_down(BUTTON_RIGHT), 82},
    };
    for (const auto &c : cases) {
        harness::reset();
        continue_game();
        ship_heading = c.heading;
        harness::at_frame(1, c.press);
        play_until(1);
        EXPECT_EQ(ship_heading, c.expected) << "from " << c.heading;
    }

    harness::reset();
    continue_game();
    std::vector<int32_t> headings;
    harness::on_flip = [&](int) { headings.push_back(ship_heading); };
    harness::at_frame(1, harness::key_down(KEY_LEFT));
    play_until(45);
    ASSERT_EQ(headings.size(), 45u);
    std::vector<bool> seen(360, false);
    for (int32_t heading : headings) {
        ASSERT_TRUE(heading >= 0 && heading < 360);
        // 360 is a multiple of 8, so wrapping keeps the remainder: from 90 the ship reaches just
        // the 45 headings 2, 10, ... 354.
        EXPECT_EQ(heading % 8, 2);
        seen[heading] = true;
    }
    for (int32_t heading = 2; heading < 360; heading += 8) {
        EXPECT_TRUE(seen[heading]) << heading;
    }
    EXPECT_EQ(headings.back(), 90) << "a full turn is 45 frames";
}

// Keys and pad share one latch per direction. Pressing right drops left, and releasing right does
// not bring left back, even though its key is still down.
TEST_F(PlayLoop, ATurnPressClearsTheOtherLatchAndAReleaseOnlyItsOwn)
{
    std::vector<int32_t> headings;
    harness::on_flip = [&](int) { headings.push_back(ship_heading); };
    harness::at_frame(1, harness::key_down(KEY_LEFT));
    harness::at_frame(1, harness::key_down(KEY_RIGHT));
    harness::at_frame(2, harness::key_up(KEY_RIGHT)); // left is still held, but not latched
    harness::at_frame(4, harness::joy_down(BUTTON_LEFT));
    harness::at_frame(5, harness::key_up(KEY_LEFT));
    harness::at_frame(7, harness::key_down(KEY_RIGHT));
    harness::at_frame(8, harness::joy_up(BUTTON_RIGHT));
    play_until(9);
    // Frame 1 ends on the right press: 90 - 8 = 82. Frame 4 turns left to 90, frame 5 stops that
    // because the key's release clears the latch the pad had set, and frame 7 turns right once
    // before frame 8 releases it.
    EXPECT_EQ(headings, (std::vector<int32_t>{82, 82, 82, 90, 90, 90, 82, 82, 82}));
}

// The shift rounds down, not toward zero: 3 x -117 = -351 becomes -1, where a division by 1024
// would give 0. So headings 98 and 82, mirrored about straight up, give different sideways speeds,
// and replacing the shift by a division changes how the ship flies.
TEST_F(PlayLoop, ThrustAddsThreeTimesTheTableValueFloored)
{
    const struct {
        int32_t heading;
        InputEvent press;
        int32_t vx, vy;
    } cases[] = {
        {90, harness::key_down(KEY_UP), 0, -3},
        {2, harness::joy_down(BUTTON_UP), 3, 0},
        {98, harness::joy_down(BUTTON_L), -1, -2}, // (3 x -117) >> 10 = -1
        {82, harness::joy_down(BUTTON_R), 0, -2},  // (3 x 117) >> 10 = 0
    };
    for (const auto &c : cases) {
        harness::reset();
        continue_game();
        ship_heading = c.heading;
        harness::at_frame(1, c.press);
        play_until(1);
        EXPECT_EQ(ship_vx, c.vx) << "heading " << c.heading;
        EXPECT_EQ(ship_vy, c.vy) << "heading " << c.heading;
        // One start of the engine sound and no halt, because the thrust is still on when the loop
        // is left.
        EXPECT_EQ(harness::mixer_matching("play@0 THRUST").size(), 1u);
        EXPECT_EQ(harness::mixer_matching("halt").size(), 0u);
    }
}

// Two thrust controls are pressed, but they set a single latch: 20 frames at -3 make -60, not
// -120. The release in frame 21 comes from a control that was not pressed and still ends the
// thrust. Friction is due in frames 20 and 40; the first is skipped because the ship is thrusting
// then.
TEST_F(PlayLoop, ThrustHasNoFrictionAndAnyReleaseClearsIt)
{
    std::vector<int32_t> vy;
    harness::on_flip = [&](int) { vy.push_back(ship_vy); };
    harness::at_frame(1, harness::key_down(KEY_UP));
    harness::at_frame(1, harness::joy_down(BUTTON_UP));
    harness::at_frame(21, harness::joy_up(BUTTON_R)); // another thrust control, never pressed
    play_until(40);
    EXPECT_EQ(vy[19], -60) << "no friction while thrusting, in frame 20";
    EXPECT_EQ(vy[20], -60);
    EXPECT_EQ(vy[38], -60);
    EXPECT_EQ(vy[39], -52) << "-60 x 7 / 8 truncates toward zero";
    // The engine channel is asked about in every frame; started once, stopped once.
    EXPECT_EQ(harness::mixer_matching("playing 0").size(), 40u);
    EXPECT_EQ(harness::mixer_matching("play@0 THRUST").size(), 1u);
    EXPECT_EQ(harness::mixer_log.back(), "playing 0");
    EXPECT_EQ(harness::mixer_matching("halt 0").size(), 1u);
}

// Friction keeps 7/8 of the speed in whole numbers, truncated toward zero, so both signs behave
// alike: 9 x 7 / 8 gives 7, then 6, and -9 gives -7, then -6. A speed of 1 drops straight to 0.
// Rounding down would instead leave -1 at -1 for good.
TEST_F(PlayLoop, FrictionActsEveryTwentiethFrameOfACall)
{
    const struct {
        int32_t v, at_20, at_40;
        bool ship_in_play;
    } cases[] = {
        {1, 0, 0, true},   {-1, 0, 0, true},   {9, 7, 6, true},
        {-9, -7, -6, true}, {16, 14, 12, true}, {16, 14, 12, false},
    };
    for (const auto &c : cases) {
        harness::reset();
        continue_game();
        if (!c.ship_in_play) {
            // A hundred frames outlast the forty played; a return to the centre in between would
            // set the speed to 0 and hide the friction.
            ship_away(100); // friction goes on through the countdown
        }
        ship_vx = c.v;
        ship_vy = -c.v;
        std::vector<int32_t> vx;
        harness::on_flip = [&](int) { vx.push_back(ship_vx); };
        play_until(40);
        ASSERT_EQ(vx.size(), 40u);
        EXPECT_EQ(vx[18], c.v);
        EXPECT_EQ(vx[19], c.at_20) << "from " << c.v;
        EXPECT_EQ(vx[38], c.at_20);
        EXPECT_EQ(vx[39], c.at_40) << "from " << c.v;
        EXPECT_EQ(ship_vy, -c.at_40);
    }

    // Continuing restarts the count: the second call's first friction is in its own frame 20.
    harness::reset();
    continue_game();
    ship_vx = 16;
    std::vector<int32_t> vx;
    harness::on_flip = [&](int) { vx.push_back(ship_vx); };
    play_until(10);
    // Frame numbers go on from the first call's ten, so frame 30 is the second call's twentieth. A
    // count carried over would have slowed the ship in frame 20 already.
    harness::at_frame(30, harness::key_down(KEY_ESCAPE));
    run_game();
    ASSERT_EQ(vx.size(), 30u);
    EXPECT_EQ(vx[19], 16);
    EXPECT_EQ(vx[28], 16);
    EXPECT_EQ(vx[29], 14);
}

// A press fires once however long it is held, and three shots may be in flight. The first one
// starts at the ship's pixel (160, 120) with the ship's 2 pixels a frame added to its own speed,
// so after one move it is at (162, 115). Its life is 29 by then, since the frame it is fired in
// counts as one of its thirty.
TEST_F(PlayLoop, FiringIsOneShotPerPressFromTheShip)
{
    ship_vx = 32; // 2 pixels per frame, added to the shot's speed
    int32_t first_x = 0, first_y = 0, first_vx = 0, first_vy = 0, first_life = 0;
    std::vector<int> in_flight;
    harness::on_flip = [&](int frame) {
        in_flight.push_back(harness::shots_in_flight());
        if (frame == 1) {
            first_x = shots[0].x;
            first_y = shots[0].y;
            first_vx = shots[0].vx;
            first_vy = shots[0].vy;
            first_life = shots[0].life;
        }
    };
    harness::at_frame(1, harness::key_down(KEY_SPACE)); // held through frame 5
    harness::at_frame(6, harness::key_up(KEY_SPACE));
    harness::at_frame(7, harness::key_down(KEY_SPACE));
    harness::at_frame(8, harness::joy_down(BUTTON_A));
    harness::at_frame(9, harness::joy_down(BUTTON_B)); // all three in flight: nothing
    play_until(9);
    // Space fires in frames 1 and 7, and button A in frame 8 although Space is still down. The
    // press in frame 9 finds no free slot.
    EXPECT_EQ(in_flight, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 3, 3}));
    EXPECT_EQ(first_x, 162) << "fired from pixel 160 and moved once";
    EXPECT_EQ(first_y, 115);
    EXPECT_EQ(first_vx, 2);
    EXPECT_EQ(first_vy, -5);
    EXPECT_EQ(first_life, 29);
    // Three sounds for four presses: the refused shot is silent.
    EXPECT_EQ(harness::mixer_matching("play SHOT").size(), 3u);
}

// The shots of frames 1 to 3 fill the three slots. After frame 30 the first has no life left while
// the others still have 1 and 2, so the shot of frame 31 can go nowhere but into slot 0.
TEST_F(PlayLoop, EveryFireButtonFiresAndASpentSlotIsReused)
{
    std::vector<int32_t> first_slot_life;
    harness::on_flip = [&](int) { first_slot_life.push_back(shots[0].life); };
    harness::at_frame(1, harness::joy_down(BUTTON_A));
    harness::at_frame(2, harness::joy_down(BUTTON_B));
    harness::at_frame(3, harness::joy_down(BUTTON_Y));
    harness::at_frame(31, harness::joy_down(BUTTON_X));
    play_until(31);
    EXPECT_EQ(first_slot_life[29], 0) << "the first shot's thirtieth frame";
    EXPECT_EQ(first_slot_life[30], 29) << "its slot fired again";
    EXPECT_EQ(harness::mixer_matching("play SHOT").size(), 4u);
}

TEST_F(PlayLoop, NothingFiresWhileTheShipIsAway)
{
    // Thirty frames of countdown, so the ship is still away in the three that are played.
    ship_away(30);
    harness::at_frame(1, harness::key_down(KEY_SPACE));
    harness::at_frame(2, harness::joy_down(BUTTON_A));
    play_until(3);
    EXPECT_EQ(harness::shots_in_flight(), 0);
    // The space after "play" matters: it keeps the loop's "playing" queries out of the match.
    EXPECT_TRUE(harness::mixer_matching("play ").empty());
}

TEST_F(PlayLoop, OtherKeysButtonsAndEventsAreIgnored)
{
    // Zeroed first, so that the fields other than the type hold no random values. These two go in
    // as SDL events and not as the game's own input events.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    harness::at_frame_sdl(1, motion);
    harness::at_frame_sdl(1, harness::sdl_key_down(SDLK_CAPSLOCK));
    const InputEvent ignored[] = {
        harness::key_down(KEY_DOWN), harness::key_down(KEY_A), harness::key_down(KEY_X),
        harness::key_down(KEY_RETURN), harness::key_down(KEY_F1),
        // The driver's numbers that no control of the game uses.
        harness::joy_down(1),         harness::joy_down(4),      harness::joy_down(8),
        harness::joy_down(16),        harness::joy_down(17),
    };
    for (const InputEvent &event : ignored) {
        harness::at_frame(1, event);
    }
    EXPECT_EQ(play_until(3), 0);
    // Three flips show that none of the ignored inputs left the loop before Escape did.
    EXPECT_EQ(harness::flips, 3);
    EXPECT_EQ(ship_heading, 90);
    EXPECT_EQ(ship_vx, 0);
    EXPECT_EQ(ship_vy, 0);
    EXPECT_EQ(harness::shots_in_flight(), 0);
}

// The fixture opens a real SDL screen, which can switch. The third press comes as an SDL event
// with the right Alt and a Shift held, so Shift beside Alt does not stop the switch. Frame 5 has
// no press and keeps the state of frame 4.
TEST_F(PlayLoop, AltEnterSwitchesTheRealScreenBothWays)
{
    std::vector<bool> full_screen;
    harness::on_flip = [&](int) { full_screen.push_back((screen->flags & SDL_FULLSCREEN) != 0); };
    SDL_Surface *const opened = screen;
    ASSERT_EQ(screen->flags & SDL_FULLSCREEN, 0u);
    harness::at_frame(2, harness::key_down(KEY_ENTER, true));
    harness::at_frame(3, harness::key_down(KEY_RETURN, true));
    harness::at_frame_sdl(
        4, harness::sdl_key_down(SDLK_RETURN, static_cast<SDLMod>(KMOD_RALT | KMOD_LSHIFT)));
    EXPECT_EQ(play_until(5), 0);
    EXPECT_EQ(full_screen, (std::vector<bool>{false, true, false, true, true}));
    EXPECT_EQ(screen, opened) << "the game draws into the same surface all along";
}

// The same frames with and without Alt+Enter (refused: a test screen is no video surface), the
// keys around it and Enter with other modifiers: the same world, pictures and random draws.
TEST_F(PlayLoop, AltEnterIsNoControlAndARefusalChangesNothing)
{
    const InputEvent noise[] = {
        harness::key_down(KEY_LALT),         harness::key_down(KEY_RETURN, true),
        harness::key_up(KEY_RETURN),         harness::key_down(KEY_ENTER, true),
        harness::key_up(KEY_LALT),           harness::key_down(KEY_RETURN),
    };
    // What the two runs must agree on, copied out because the next run overwrites the globals.
    struct Run {
        int result, flips, shots, next_rand;
        int32_t heading, vx, vy, x, y;
    };
    auto play = [&](picture::TestScreen &view, bool with_noise) {
        harness::reset();
        // Makes the test surface the current screen, so that the pictures can be compared later
        // and Alt+Enter is refused.
        view.make_current();
        continue_game();
        ship_vx = 5;
        // Seeded after the world is built, so both runs enter the loop at the same point of the
        // random sequence.
        srand(3);
        harness::at_frame(2, harness::key_down(KEY_UP));
        harness::at_frame(6, harness::key_up(KEY_UP));
        // The noise surrounds both the thrust press in frame 2 and its release in frame 6, so an
        // Alt or Enter event taken for a control would change the ship's speed.
        for (int frame = 2; with_noise && frame <= 8; frame++) {
            for (const InputEvent &event : noise) {
                harness::at_frame(frame, event);
            }
        }
        Run run{};
        run.result = play_until(9);
        run.flips = harness::flips;
        run.shots = harness::shots_in_flight();
        // Drawn straight after the loop: it equals the other run's number if both used up equally
        // many.
        run.next_rand = rand();
        run.heading = ship_heading;
        run.vx = ship_vx;
        run.vy = ship_vy;
        run.x = ship_x;
        run.y = ship_y;
        return run;
    };
    // Both screens outlive the two runs, as their pixels are compared at the end.
    picture::TestScreen quiet(16);
    picture::TestScreen noisy(16);
    const Run a = play(quiet, false);
    const Run b = play(noisy, true);
    EXPECT_EQ(b.result, a.result);
    EXPECT_EQ(b.flips, 9);
    EXPECT_EQ(b.shots, 0);
    EXPECT_EQ(b.next_rand, a.next_rand);
    EXPECT_EQ(b.heading, a.heading);
    EXPECT_EQ(b.vx, a.vx);
    EXPECT_EQ(b.vy, a.vy);
    EXPECT_NE(a.vy, 0) << "the run thrusts, so a lost release would show";
    EXPECT_EQ(b.x, a.x);
    EXPECT_EQ(b.y, a.y);
    EXPECT_TRUE(picture::same_pixels(noisy, quiet));
}

// The ship, moving one pixel a frame, rams the rock in frame 1, and the countdown starts at 30. It
// shows 31 - frame after each later frame, so 1 after frame 30, and the ship is back in frame 31
// with its speed cleared.
TEST_F(PlayLoop, ARammedShipReturnsAfterThirtyFrames)
{
    ship_vx = 16;
    ship_heading = 10;
    harness::place_rock(1, 161, 120, 1);
    int32_t heading_away = 0;
    harness::on_flip = [&](int frame) {
        ship_trace.push_back({ship_active, respawn_timer});
        if (frame == 30) {
            heading_away = ship_heading;
        }
    };
    // Held from frame 5 to frame 30 this makes 26 turns of 8 degrees: 10 + 208 = 218. Frame 31
    // turns once more, but the return then sets the heading to 90.
    harness::at_frame(5, harness::key_down(KEY_LEFT));
    play_until(31);
    ASSERT_EQ(ship_trace.size(), 31u);
    EXPECT_EQ(ship_trace[0].active, 0);
    EXPECT_EQ(ship_trace[0].timer, 30);
    EXPECT_EQ(lives, 2);
    for (int frame = 2; frame <= 30; frame++) {
        EXPECT_EQ(ship_trace[frame - 1].active, 0) << "frame " << frame;
        EXPECT_EQ(ship_trace[frame - 1].timer, 31 - frame) << "frame " << frame;
    }
    EXPECT_EQ(ship_trace[30].active, 1);
    EXPECT_EQ(ship_trace[30].timer, 0);
    EXPECT_EQ(ship_x, 2560);
    EXPECT_EQ(ship_y, 1920);
    EXPECT_EQ(ship_vx, 0);
    EXPECT_EQ(heading_away, 10 + 26 * 8) << "turning goes on while the ship is away";
    EXPECT_EQ(ship_heading, 90) << "the return comes after this frame's turn";
}

// With no ship left the countdown is 100 frames, not 30, and ends the game instead of bringing a
// ship back. The game stays resumable until the last of these frames, and the 50 points for the
// rammed rock count toward the high score: 500 + 50. No Escape is scripted, so the loop has to
// leave by itself.
TEST_F(PlayLoop, TheLastShipEndsTheGameAfterAHundredFrames)
{
    lives = 1;
    score = 500;
    high_score = 100;
    harness::place_rock(1, 160, 120, 1);
    std::vector<int32_t> resumable;
    harness::on_flip = [&](int) { resumable.push_back(resume_available); };
    EXPECT_EQ(run_game(), 0);
    EXPECT_EQ(harness::flips, 101) << "the ram in frame 1, then 100 frames of countdown";
    EXPECT_EQ(resumable[99], 1);
    EXPECT_EQ(resumable[100], 0);
    EXPECT_EQ(resume_available, 0);
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(high_score, 550);
}

// The box reaches 64 pixels to either side of the centre (160, 120) and 48 up and down, edges
// included: x 96 to 224, y 72 to 168. The cases stand on each edge and one pixel beyond it.
TEST_F(PlayLoop, TheRespawnBoxEdgesBlock)
{
    const struct {
        int32_t x, y;
        int32_t active;
        bool blocks;
    } cases[] = {
        {96, 120, 1, true},   {224, 120, 1, true},  {160, 72, 1, true},   {160, 168, 1, true},
        {95, 120, 1, false},  {225, 120, 1, false}, {160, 71, 1, false},  {160, 169, 1, false},
        {160, 120, 0, false}, // a free slot never blocks
    };
    for (const auto &c : cases) {
        harness::reset();
        continue_game();
        // With one frame left the countdown reaches 0 in frame 1, which already tries the return.
        ship_away(1);
        ship_vx = 50;
        harness::place_rock(1, c.x, c.y, 1);
        // Set after the rock is placed, so the last case leaves a position inside the box in a
        // slot that is not in use.
        rocks[1].active = c.active;
        ship_trace.clear();
        harness::on_flip = [&](int frame) {
            ship_trace.push_back({ship_active, respawn_timer});
            if (frame == 2) {
                // Moved after frame 2 is shown, so a blocked ship has been refused twice and
                // returns in frame 3.
                rocks[1].x = 300; // the box clears
            }
        };
        play_until(3);
        EXPECT_EQ(ship_trace[0].active, c.blocks ? 0 : 1) << "(" << c.x << ", " << c.y << ")";
        EXPECT_EQ(ship_trace[0].timer, 0);
        EXPECT_EQ(ship_trace[1].active, c.blocks ? 0 : 1) << "waiting, tried every frame";
        EXPECT_EQ(ship_trace[1].timer, 0);
        EXPECT_EQ(ship_trace[2].active, 1);
        EXPECT_EQ(ship_x, 2560) << "parked at the centre while waiting";
        EXPECT_EQ(ship_vx, 0);
    }
}

// Shift or button 18 held when the countdown ends brings the ship back in spite of a rock in the
// box. They differ while the ship is away: Shift can then be pressed, but a press of the button is
// ignored. A button held since before the ram still counts, and its release is noticed even during
// the countdown.
TEST_F(PlayLoop, ForcedRespawnIgnoresTheBox)
{
    const struct {
        const char *what;
        int press_frame;
        InputEvent press;
        int release_frame;
        InputEvent release;
        bool returns;
    } cases[] = {
        {"shift during the countdown", 2, harness::key_down(KEY_LSHIFT), 0, {}, true},
        {"right shift", 2, harness::key_down(KEY_RSHIFT), 0, {}, true},
        {"shift released", 2, harness::key_down(KEY_LSHIFT), 5, harness::key_up(KEY_LSHIFT),
         false},
        {"button 18 during the countdown", 2, harness::joy_down(BUTTON_CLICK), 0, {}, false},
        {"button 18 held from before", 1, harness::joy_down(BUTTON_CLICK), 0, {}, true},
        {"button 18 released while away", 1, harness::joy_down(BUTTON_CLICK), 5,
         harness::joy_up(BUTTON_CLICK), false},
    };
    for (const auto &c : cases) {
        harness::reset();
        continue_game();
        harness::place_rock(1, 160, 120, 1); // rams the ship in frame 1
        harness::place_rock(2, 100, 120, 2); // sits in the box
        harness::at_frame(c.press_frame, c.press);
        // Frame 0 stands for no release at all, as frames start at 1.
        if (c.release_frame != 0) {
            harness::at_frame(c.release_frame, c.release);
        }
        trace_ship();
        play_until(31);
        // The ram in frame 1 starts 30 frames of countdown, so even a forced return cannot come
        // before frame 31.
        EXPECT_EQ(ship_trace[29].active, 0) << c.what;
        EXPECT_EQ(ship_trace[30].active, c.returns ? 1 : 0) << c.what;
    }
}

// Escape keeps the game over pending: the timer stands at 95 after five frames, and the next call
// plays those 95 out, for 100 flips in total, before it clears the resumable flag.
TEST_F(PlayLoop, LeavingDuringTheGameOverCountdown)
{
    lives = 0;
    ship_away(100);
    // The pad is dead while the ship is away.
    harness::at_frame(3, harness::joy_down(BUTTON_SELECT));
    EXPECT_EQ(play_until(5), 0);
    EXPECT_EQ(harness::flips, 5);
    EXPECT_EQ(resume_available, 1);
    EXPECT_EQ(respawn_timer, 95);

    // Continuing finishes the countdown and then ends the game.
    EXPECT_EQ(run_game(), 0);
    EXPECT_EQ(harness::flips, 100);
    EXPECT_EQ(resume_available, 0);
}

TEST_F(PlayLoop, Button9LeavesWhileTheShipIsInPlay)
{
    harness::at_frame(3, harness::joy_down(BUTTON_SELECT));
    EXPECT_EQ(run_game(), 0);
    EXPECT_EQ(harness::flips, 3);
    EXPECT_EQ(harness::delays.size(), 3u) << "the last frame is still paced";
    EXPECT_EQ(resume_available, 1);
}

// The loop returns 1 when the window is closed and 0 otherwise. The close wins over an Escape in
// the same frame and over a game that ends in it, so the caller still learns that the program is
// to quit.
TEST_F(PlayLoop, ClosingTheWindowReturnsOne)
{
    harness::at_frame(2, harness::quit_event());
    EXPECT_EQ(run_game(), 1);
    EXPECT_EQ(harness::flips, 2);
    EXPECT_EQ(resume_available, 1);

    // Only the harness is reset: the world left by the first close is still resumable and serves
    // for the next run.
    harness::reset();
    harness::at_frame(1, harness::quit_event());
    harness::at_frame(1, harness::key_down(KEY_ESCAPE));
    EXPECT_EQ(run_game(), 1);

    // A close in the frame that ends the game still reports the close.
    harness::reset();
    lives = 0;
    ship_away(2);
    harness::at_frame(2, harness::quit_event());
    EXPECT_EQ(run_game(), 1);
    EXPECT_EQ(resume_available, 0);
}

// The rock takes slot 0, replacing the one in the corner, so it is the last. Firing, the hit, the
// new level and its rocks all fall within frame 1: level 2 starts with three rocks, one more than
// level 1.
TEST_F(PlayLoop, ShootingTheLastRockClearsTheLevelInTheSameFrame)
{
    harness::place_rock(0, 160, 104, 1); // the shot moves to y 115: 11 from the rock
    int32_t level_seen = 0;
    int rocks_seen = 0;
    harness::on_flip = [&](int frame) {
        if (frame == 1) {
            level_seen = level;
            rocks_seen = harness::active_rocks();
        }
    };
    harness::at_frame(1, harness::key_down(KEY_SPACE));
    play_until(1);
    EXPECT_EQ(level_seen, 2);
    EXPECT_EQ(rocks_seen, 3);
    EXPECT_STREQ(banner_text, "LEVEL 2");
    EXPECT_EQ(score, 50);
}

// A ram is noticed by the level check one frame later than a shot's hit: frame 1 still shows level
// 1, and frame 2 has the new rocks although the ship is away by then.
TEST_F(PlayLoop, RammingASizeOneLastRockClearsTheLevelAFrameLater)
{
    harness::place_rock(0, 160, 120, 1);
    std::vector<int32_t> levels;
    harness::on_flip = [&](int) { levels.push_back(level); };
    play_until(2);
    EXPECT_EQ(levels, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(harness::active_rocks(), 3);
}

// Each frame is filled up to 20 ms by itself. The 30 ms frame gets no delay, and the next one
// still waits 15 ms rather than the 5 ms that would make up for the lost time. The 20 ms frame
// needs none either, so five frames leave three delays.
TEST_F(PlayLoop, FramesArePacedToTwentyMillisecondsWithoutCatchingUp)
{
    // Each frame's work, as the clock sees it at the flip.
    const uint32_t costs[] = {5, 30, 5, 20, 19};
    harness::flip_cost_ms = costs[0];
    harness::on_flip = [&](int frame) {
        if (frame < 5) {
            // Called at the flip of frame n, this sets the cost of frame n + 1; the list counts
            // from 0, hence costs[frame].
            harness::flip_cost_ms = costs[frame];
        }
    };
    play_until(5);
    EXPECT_EQ(harness::delays, (std::vector<uint32_t>{15, 15, 1}));
    // 20 + 30 + 20 + 20 + 20: the overrun of frame 2 stays in the total.
    EXPECT_EQ(harness::clock_ms, 110u);
}

// Leaving with Escape is enough to raise the high score; the game need not be over. A lower score
// leaves it as it was.
TEST_F(PlayLoop, TheHighScoreIsTakenOnLeaving)
{
    const struct {
        int32_t score, high, expected;
    } cases[] = {{500, 400, 500}, {400, 400, 400}, {300, 400, 400}};
    for (const auto &c : cases) {
        harness::reset();
        score = c.score;
        high_score = c.high;
        play_until(1);
        EXPECT_EQ(high_score, c.expected) << c.score << " against " << c.high;
    }
}
