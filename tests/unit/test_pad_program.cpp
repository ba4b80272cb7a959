// test_pad_program.cpp -- the real game played whole with a virtual pad of SDL 2 (preloaded, see
// preload/virtual_pad.cpp): a known controller, an Xbox-style pad with its d-pad on a hat and a
// pad known only through the player's mapping play alike; the handheld build reads its 19 buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/saved_game.h"
#include "harness.h"
#include "platform/buttons.h"
#include "program_runner.h"
#include "world/rules.h"
#include "world/world.h"

using namespace program_runner;

namespace {

// Built only where the virtual pad is (it needs SDL 2's headers); each test says so otherwise.
#ifdef ORBITSHARD_VIRTUAL_PAD_LIBRARY

// Where a pad has the controls the script uses, in SDL 2's raw numbering of that pad: "b" a
// button, "a" an axis, "h" the hat, each with the value that presses it and the one that lets go.
struct Control {
    const char *what;
    int index;
    int pressed;
    int released;
};

struct PadLayout {
    const char *kind;
    Control a, b, x, back, start, stick_x, dpad_right, right_trigger, left_trigger;
};

constexpr int HAT_RIGHT = 2; // SDL_HAT_RIGHT

// A virtual game controller is numbered as SDL 2 numbers every controller; the Xbox-style pad
// gets SDL's XInput layout, its triggers resting at -32768; the odd pad follows ODD_PAD_MAPPING.
const PadLayout LAYOUTS[] = {
    {"controller", {"b", 0, 1, 0}, {"b", 1, 1, 0}, {"b", 2, 1, 0}, {"b", 4, 1, 0}, {"b", 6, 1, 0},
     {"a", 0, -32768, 0}, {"b", 14, 1, 0}, {"a", 5, 32767, 0}, {"a", 4, 0, 0}},
    {"xbox", {"b", 0, 1, 0}, {"b", 1, 1, 0}, {"b", 2, 1, 0}, {"b", 6, 1, 0}, {"b", 7, 1, 0},
     {"a", 0, -32768, 0}, {"h", 0, HAT_RIGHT, 0}, {"a", 5, 32767, -32768},
     {"a", 2, -32768, -32768}},
    {"odd", {"b", 5, 1, 0}, {"b", 4, 1, 0}, {"b", 7, 1, 0}, {"b", 8, 1, 0}, {"b", 9, 1, 0},
     {"a", 0, -32768, 0}, {"b", 15, 1, 0}, {"a", 3, 32767, -32768}, {"a", 2, -32768, -32768}},
};

// The odd pad's GUID as SDL 2 makes it for a virtual pad: bus ff00, no name checksum (SDL 2.26
// takes a mapping only so), the name "Odd Pad" in ten bytes, then 'v' and its type 0.
const char ODD_PAD_MAPPING[] =
    "ff0000004f6464205061640000007600,Odd Pad,a:b5,b:b4,x:b7,y:b6,back:b8,start:b9,"
    "leftstick:b10,leftshoulder:b0,rightshoulder:b1,dpup:b12,dpdown:b13,dpleft:b14,dpright:b15,"
    "leftx:a0,lefty:a1,lefttrigger:a2,righttrigger:a3";

std::string step(int flip, const Control &control, bool pressed)
{
    return std::to_string(flip) + ":" + control.what + std::to_string(control.index) + "=" +
           std::to_string(pressed ? control.pressed : control.released) + " ";
}

// A press from one flip to another: the game sees it from the frame after each.
std::string hold(int from, int to, const Control &control)
{
    return step(from, control, true) + step(to, control, false);
}

// New game with A; the stick turns left three frames and the d-pad right one (heading 90 + 24
// - 8); the trigger thrusts five frames; Start back to the title, X continues, A held four frames
// and B fire a shot each, Start again, and Back quits on the title.
std::string whole_game(const PadLayout &pad)
{
    return step(0, pad.left_trigger, false) + step(0, pad.right_trigger, false) +
           hold(5, 8, pad.a) + hold(20, 23, pad.stick_x) + hold(30, 31, pad.dpad_right) +
           hold(40, 45, pad.right_trigger) + hold(70, 72, pad.start) + hold(80, 82, pad.x) +
           hold(84, 88, pad.a) + hold(86, 87, pad.b) + hold(90, 92, pad.start) +
           step(100, pad.back, true);
}

constexpr int32_t EXPECTED_HEADING = 106;

Launch pad_launch(const char *kind, const std::string &script)
{
    Launch run;
    run.env = {{"LD_PRELOAD", ORBITSHARD_VIRTUAL_PAD_LIBRARY},
               {"ORBITSHARD_PAD_KIND", kind},
               {"ORBITSHARD_PAD_SCRIPT", script},
               // The dummy driver's window never has the focus, where SDL 2 drops a pad's input.
               {"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"}};
    run.time_limit_s = 30;
    return run;
}

// The saved game the run left, into the world's globals.
void load_outcome(const ScratchDir &dir)
{
    clear_world();
    resume_available = 0;
    load_saved_game(dir.file("orbitshard-state.dat").c_str());
}

void expect_played(const ScratchDir &dir, const Outcome &outcome, const std::string &what)
{
    ASSERT_TRUE(outcome.exited) << what << ": " << outcome.error_output;
    EXPECT_EQ(outcome.status, 0) << what;
    EXPECT_EQ(outcome.log.find("Warning"), std::string::npos) << what << ": " << outcome.log;
    ASSERT_TRUE(file_exists(dir.file("orbitshard-state.dat"))) << what << ": quit with Back";
    load_outcome(dir);
    EXPECT_EQ(resume_available, 1) << what << ": left with Start, continued with X";
    EXPECT_EQ(level, 1) << what;
    EXPECT_EQ(lives, 3) << what;
    EXPECT_EQ(ship_heading, EXPECTED_HEADING) << what << ": the stick and the d-pad turn";
    EXPECT_LT(ship_vx, 0) << what << ": the trigger thrusts, nose up and to the left";
    EXPECT_LT(ship_vy, 0) << what;
    EXPECT_EQ(harness::shots_in_flight(), 2) << what << ": A held four frames and B fire once each";
}

#endif

} // namespace

TEST(PadProgram, EveryKindOfPadPlaysTheWholeGame)
{
#ifndef ORBITSHARD_VIRTUAL_PAD_LIBRARY
    GTEST_SKIP() << "the virtual pad needs SDL 2's headers (Debian package libsdl2-dev)";
#else
    if (ORBITSHARD_HANDHELD) {
        GTEST_SKIP() << "the handheld build reads no pad as a game controller";
    }
    for (const PadLayout &pad : LAYOUTS) {
        ScratchDir dir;
        dir.copy_game_data();
        Launch run = pad_launch(pad.kind, whole_game(pad));
        if (std::string(pad.kind) == "odd") {
            run.env.emplace_back("SDL_GAMECONTROLLERCONFIG", ODD_PAD_MAPPING);
        }
        expect_played(dir, run_program(dir, run), pad.kind);
    }
#endif
}

TEST(PadProgram, APadConnectedWhileTheTitleShowsIsFoundThere)
{
#ifndef ORBITSHARD_VIRTUAL_PAD_LIBRARY
    GTEST_SKIP() << "the virtual pad needs SDL 2's headers (Debian package libsdl2-dev)";
#else
    if (ORBITSHARD_HANDHELD) {
        GTEST_SKIP() << "the handheld build reads no pad as a game controller";
    }
    // Connected at frame 10; the title screen looks at frame 50: the press of A before is not
    // seen, the next one starts a game and the third fires.
    const PadLayout &pad = LAYOUTS[0];
    ScratchDir dir;
    dir.copy_game_data();
    Launch run = pad_launch(pad.kind, hold(20, 22, pad.a) + hold(60, 62, pad.a) +
                                          hold(64, 67, pad.a) + step(80, pad.start, true) +
                                          hold(100, 102, pad.back));
    run.env.emplace_back("ORBITSHARD_PAD_ATTACH_FLIP", "10");
    const Outcome outcome = run_program(dir, run);
    ASSERT_TRUE(outcome.exited) << outcome.error_output;
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.log, "\nWarning: No joysticks available.\n") << "as at a start without one";
    load_outcome(dir);
    EXPECT_EQ(resume_available, 1) << "a game started, left with Start, then quit with Back";
    EXPECT_EQ(harness::shots_in_flight(), 1) << "the third press of A fires";
#endif
}

TEST(PadProgram, TheHandheldBuildReadsItsNineteenButtonsAsTheyAre)
{
#ifndef ORBITSHARD_VIRTUAL_PAD_LIBRARY
    GTEST_SKIP() << "the virtual pad needs SDL 2's headers (Debian package libsdl2-dev)";
#else
    // The handheld's own buttons: A a new game, LEFT and RIGHT turn, R thrusts, A and B fire,
    // SELECT back to the title, X continues, SELECT quits there.
    const Control a{"b", BUTTON_A, 1, 0}, b{"b", BUTTON_B, 1, 0}, x{"b", BUTTON_X, 1, 0},
        select{"b", BUTTON_SELECT, 1, 0}, left{"b", BUTTON_LEFT, 1, 0},
        right{"b", BUTTON_RIGHT, 1, 0}, thrust{"b", BUTTON_R, 1, 0};
    const std::string script = hold(5, 8, a) + hold(20, 23, left) + hold(30, 31, right) +
                               hold(40, 45, thrust) + hold(70, 72, select) + hold(80, 82, x) +
                               hold(84, 88, a) + hold(86, 87, b) + hold(90, 92, select) +
                               step(100, select, true);
    ScratchDir dir;
    dir.copy_game_data();
    Launch run = pad_launch("handheld", script);
    run.binary = ORBITSHARD_HANDHELD_BINARY;
    expect_played(dir, run_program(dir, run), "handheld");
#endif
}
