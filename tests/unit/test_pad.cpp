// test_pad.cpp -- a desktop pad read as the handheld's buttons, on the scripted harness: the table
// from each source to its button, the axes' hysteresis, a button held by any of its sources, the
// pad's own events not counted twice, Start on the title and in play, a window's lost focus, and
// a joystick on classic SDL 1.2 left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "loop/play_loop.h"
#include "loop/title.h"
#include "platform/buttons.h"
#include "platform/log.h"
#include "platform/pad.h"
#include "world/rules.h"
#include "world/world.h"

// Set by a test: the linked library reports itself as classic SDL 1.2, whose last release was
// 1.2.15.
bool classic_library = false;
extern "C" const SDL_version *__real_SDL_Linked_Version(void);
extern "C" const SDL_version *__wrap_SDL_Linked_Version(void)
{
    static const SDL_version classic = {1, 2, 15};
    return classic_library ? &classic : __real_SDL_Linked_Version();
}

namespace {

// The compatibility library's numbering of a game controller.
constexpr int A = 0, B = 1, X = 2, Y = 3, BACK = 4, GUIDE = 5, START = 6, LEFT_STICK = 7,
              RIGHT_STICK = 8, LB = 9, RB = 10, UP = 11, DOWN = 12, LEFT = 13, RIGHT = 14;
constexpr int LEFT_X = 0, LEFT_Y = 1, RIGHT_X = 2, RIGHT_Y = 3, LT = 4, RT = 5;

// One source of the pad set to a value: a button (1 or 0) or an axis.
struct Source {
    // Buttons and axes are numbered apart, so an index needs this flag to mean anything: 0 is A as
    // a button but LEFT_X as an axis.
    bool axis;
    int index;
    int value;
};
Source button(int index, int value = 1) { return {false, index, value}; }
Source axis(int index, int value) { return {true, index, value}; }

// Only the fake pad's state changes here and no event is queued; the press or release comes out of
// the next poll_input that compares the state. The value stays until another set or a harness
// reset.
void set(const Source &source)
{
    if (source.axis) {
        harness::pad_axes[source.index] = static_cast<Sint16>(source.value);
    } else {
        harness::pad_buttons[source.index] = static_cast<Uint8>(source.value);
    }
}

// Zero serves both kinds of source: a button that is up and an axis at rest, the fake pad's
// triggers included.
Source released(const Source &source)
{
    return {source.axis, source.index, 0};
}

// The handheld's buttons by name, so that the expectations read as the pad's table does.
std::string handheld_button(int number)
{
    const struct {
        int number;
        const char *name;
    } names[] = {{BUTTON_UP, "UP"}, {BUTTON_LEFT, "LEFT"}, {BUTTON_RIGHT, "RIGHT"},
                 {BUTTON_SELECT, "SELECT"}, {BUTTON_L, "L"}, {BUTTON_R, "R"}, {BUTTON_A, "A"},
                 {BUTTON_B, "B"}, {BUTTON_Y, "Y"}, {BUTTON_X, "X"}, {BUTTON_CLICK, "CLICK"}};
    for (const auto &n : names) {
        if (n.number == number) {
            return n.name;
        }
    }
    // A number outside the table shows up as digits, so a failed expectation still tells which
    // button came.
    return std::to_string(number);
}

std::string describe(const InputEvent &event)
{
    const char *key = key_name(static_cast<Key>(event.code));
    switch (event.kind) {
    case INPUT_BUTTON_DOWN:
        return "down " + handheld_button(event.code);
    case INPUT_BUTTON_UP:
        return "up " + handheld_button(event.code);
    case INPUT_KEY_DOWN:
        return std::string("key ") + (key != nullptr ? key : "?") + (event.alt != 0 ? " alt" : "");
    case INPUT_KEY_UP:
        return std::string("key released ") + (key != nullptr ? key : "?");
    case INPUT_FOCUS_LOST:
        return "focus lost";
    case INPUT_QUIT:
        return "quit";
    default:
        return "kind " + std::to_string(event.kind);
    }
}

// Everything one frame's polls give, as the loops would take it.
std::string frame_input(InputContext context = INPUT_PLAY)
{
    std::string text;
    InputEvent event;
    while (poll_input(event, context)) {
        text += (text.empty() ? "" : ", ") + describe(event);
    }
    return text;
}

// SDL's event of joystick `which`'s button, as its queue gives it.
SDL_Event sdl_button(Uint8 type, int button, int which = 0)
{
    SDL_Event event{};
    event.type = type;
    event.jbutton.type = type;
    event.jbutton.which = static_cast<Uint8>(which);
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

void push_sdl(const SDL_Event &event)
{
    harness::at_frame_sdl(harness::flips + 1, event);
}

// gain is 1 for focus had and 0 for focus lost; state says which kind of focus is meant, the
// keyboard's unless a case passes other flags.
SDL_Event focus_event(int gain, Uint8 state = SDL_APPINPUTFOCUS)
{
    SDL_Event event{};
    event.type = SDL_ACTIVEEVENT;
    event.active.type = SDL_ACTIVEEVENT;
    event.active.gain = static_cast<Uint8>(gain);
    event.active.state = state;
    return event;
}

// Sets pad sources by frame: a step of frame n is seen from frame n on.
struct PadStep {
    int frame;
    Source source;
};

void script_pad(const std::vector<PadStep> &steps)
{
    // The steps are captured by copy because the hook runs long after the caller's list is gone.
    // The assignment replaces the hook set before, so a test that wants its own check as well must
    // call this one from it.
    harness::on_flip = [steps](int done) {
        for (const PadStep &step : steps) {
            // The hook runs after a flip, so a step is applied one flip ahead: one for frame 3 is
            // set when flip 2 is done, in time for the polls of frame 3.
            if (step.frame == done + 1) {
                set(step.source);
            }
        }
    };
}

class Pad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first because it also takes away the fake pad; a test that resets again
        // must ask for the pad again before it sets sources.
        harness::reset();
        harness::open_screen();
        harness::use_fake_effects();
        harness::use_fake_pad();
        harness::frame_limit = 200;
        srand(3);
        clear_world();
        // 1 stands for a game that can be continued, 0 for a new one; the tests that reach the
        // title read this value back to see which was chosen.
        resume_available = 1;
        send_ship_home();
        lives = 3;
        level = 1;
        harness::place_rock(0, 20, 20, 2);
    }
    void TearDown() override { harness::reset(); }
};

} // namespace

TEST_F(Pad, EverySourcePressesAndReleasesItsHandheldButton)
{
    struct Case {
        const char *what;
        Source source;
        const char *press;
    };
    // An empty press marks a control that must give no handheld button at all; its release is then
    // expected to be empty too.
    const Case cases[] = {
        {"d-pad up", button(UP), "down UP"},
        {"left stick up", axis(LEFT_Y, -32768), "down UP"},
        {"d-pad left", button(LEFT), "down LEFT"},
        {"left stick left", axis(LEFT_X, -32768), "down LEFT"},
        {"d-pad right", button(RIGHT), "down RIGHT"},
        {"left stick right", axis(LEFT_X, 32767), "down RIGHT"},
        {"left shoulder", button(LB), "down L"},
        {"left trigger", axis(LT, 32767), "down L"},
        {"right shoulder", button(RB), "down R"},
        {"right trigger", axis(RT, 32767), "down R"},
        {"A", button(A), "down A"},
        {"B", button(B), "down B"},
        {"Y", button(Y), "down Y"},
        {"X", button(X), "down X"},
        {"Back", button(BACK), "down SELECT"},
        {"d-pad down", button(DOWN), "down CLICK"},
        {"left stick click", button(LEFT_STICK), "down CLICK"},
        {"guide", button(GUIDE), ""},
        {"right stick click", button(RIGHT_STICK), ""},
        {"left stick down", axis(LEFT_Y, 32767), ""},
        {"right stick", axis(RIGHT_X, -32768), ""},
        {"right stick down", axis(RIGHT_Y, 32767), ""},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh pad, so a button left held by one row cannot hide the
        // press of the next.
        harness::reset();
        harness::use_fake_pad();
        EXPECT_EQ(frame_input(), "") << c.what;
        set(c.source);
        EXPECT_EQ(frame_input(), c.press) << c.what;
        EXPECT_EQ(frame_input(), "") << c.what << ": held, nothing new";
        set(released(c.source));
        // Skipping four characters drops "down" and keeps the space: "down UP" leaves " UP", which
        // makes "up UP". The empty text is sorted out first, since the offset would run past its
        // end.
        const std::string release = c.press[0] == '\0' ? "" : "up" + std::string(c.press + 4);
        EXPECT_EQ(frame_input(), release) << c.what;
    }
}

TEST_F(Pad, AxesPressBeyondHalfAndReleaseBelowAQuarter)
{
    struct Step {
        int axis;
        int value;
        const char *events;
    };
    // The rows are one continuous movement, each starting from what the row before left held. Both
    // limits are strict: 16384 does not press and 16385 does, 8192 still holds and 8191 releases.
    // Between them the answer depends on the past: 16000 after a release gives nothing, while
    // -9000 keeps UP held. A jump from full right to full left gives both events in one frame, the
    // new press before the old release.
    const Step steps[] = {
        {LEFT_X, 16384, ""},          {LEFT_X, 16385, "down RIGHT"},  {LEFT_X, 8192, ""},
        {LEFT_X, 8191, "up RIGHT"},       {LEFT_X, 16000, ""},        {LEFT_X, -16385, "down LEFT"},
        {LEFT_X, -8192, ""},          {LEFT_X, -8191, "up LEFT"},    {LEFT_X, 32767, "down RIGHT"},
        {LEFT_X, -32768, "down LEFT, up RIGHT"}, {LEFT_X, 0, "up LEFT"},
        {LEFT_Y, -16385, "down UP"},   {LEFT_Y, -9000, ""},        {LEFT_Y, 0, "up UP"},
        {LT, 16384, ""},              {LT, 16385, "down L"},     {LT, 8192, ""},
        {LT, 8191, "up L"},
    };
    for (const Step &step : steps) {
        harness::pad_axes[step.axis] = static_cast<Sint16>(step.value);
        EXPECT_EQ(frame_input(), step.events) << "axis " << step.axis << " at " << step.value;
    }
}

// The press belongs to the first source that goes down and the release to the last that lets go;
// whatever happens in between must stay silent.
TEST_F(Pad, AButtonStaysHeldWhileAnyOfItsSourcesIs)
{
    const struct {
        Source first, second;
        const char *press, *release;
    } cases[] = {
        {button(UP), axis(LEFT_Y, -32768), "down UP", "up UP"},
        {button(LEFT), axis(LEFT_X, -20000), "down LEFT", "up LEFT"},
        {button(RB), axis(RT, 32767), "down R", "up R"},
        {button(DOWN), button(LEFT_STICK), "down CLICK", "up CLICK"},
    };
    for (const auto &c : cases) {
        harness::reset();
        harness::use_fake_pad();
        set(c.first);
        EXPECT_EQ(frame_input(), c.press);
        set(c.second);
        EXPECT_EQ(frame_input(), "") << c.press << ": the second source adds nothing";
        set(released(c.first));
        EXPECT_EQ(frame_input(), "") << c.press << ": still held by the second";
        set(c.first);
        EXPECT_EQ(frame_input(), "") << c.press << ": no second press";
        set(released(c.second));
        set(released(c.first));
        // Both sources let go before this one poll, and still a single release comes out.
        EXPECT_EQ(frame_input(), c.release);
    }
}

TEST_F(Pad, ThePadsOwnEventsAreNotCountedTwiceAndOtherJoysticksPassAsToday)
{
    const SDL_Event other_pad = sdl_button(SDL_JOYBUTTONDOWN, BUTTON_A, 1);
    SDL_Event motion{};
    motion.type = SDL_JOYAXISMOTION;
    motion.jaxis.which = 0;
    SDL_Event hat{};
    hat.type = SDL_JOYHATMOTION;
    hat.jhat.which = 0;
    harness::pad_buttons[A] = 1;
    push_sdl(sdl_button(SDL_JOYBUTTONDOWN, A));
    push_sdl(motion);
    push_sdl(hat);
    push_sdl(other_pad);
    push_sdl(harness::sdl_key_down(SDLK_UP));
    EXPECT_EQ(frame_input(), "down A, key up, down A")
        << "the queue's events first, without the pad's own; then the pad's state";

    harness::reset(); // no pad: every joystick event is the handheld's, as it always was
    push_sdl(sdl_button(SDL_JOYBUTTONDOWN, A));
    push_sdl(motion);
    EXPECT_EQ(frame_input(), "down UP") << "a joystick's motion is no input of the game's";
}

TEST_F(Pad, EachPressFiresOnceWhateverTheFramesItIsHeld)
{
    script_pad({{3, button(A)}, {13, released(button(A))}, {20, button(B)},
                {21, released(button(B))}, {40, button(Y)}, {41, button(X)}});
    // The capture copies the scripted hook before the assignment replaces it; without the call to
    // it no pad step would ever be applied.
    harness::on_flip = [previous = harness::on_flip](int done) {
        previous(done);
        // Frame 18 lies after A's release at 13 and before B's press at 20, so just A's one shot
        // can be counted.
        if (done == 18) {
            EXPECT_EQ(harness::mixer_matching("play SHOT").size(), 1u) << "A held ten frames";
            EXPECT_EQ(harness::shots_in_flight(), 1);
        }
    };
    harness::frame_limit = 43;
    EXPECT_EQ(run_game(), 1);
    EXPECT_EQ(harness::mixer_matching("play SHOT").size(), 4u) << "A, B, Y and X once each";
    EXPECT_EQ(harness::shots_in_flight(), 3) << "A's shot has flown its course";
}

TEST_F(Pad, StartIsSpaceOnTheTitleAndEscapeInPlay)
{
    for (const int32_t resume : {0, 1}) {
        harness::reset();
        harness::use_fake_pad();
        harness::frame_limit = 50;
        resume_available = resume;
        script_pad({{4, button(START)}});
        EXPECT_EQ(run_title_screen(), 0);
        // The screen ends in the very frame that sees Start, so the flip count equals the scripted
        // frame.
        EXPECT_EQ(harness::flips, 4);
        EXPECT_EQ(resume_available, resume) << "continue if there is a game, else a new one";
    }

    harness::reset();
    harness::use_fake_pad();
    harness::frame_limit = 50;
    resume_available = 1;
    script_pad({{6, button(START)}});
    // run_game returns 0 when play goes back to the title and 1 when the program is to quit, as it
    // does at the frame limit.
    EXPECT_EQ(run_game(), 0);
    EXPECT_EQ(harness::flips, 6);
    EXPECT_EQ(resume_available, 1) << "left as with Escape: the game stays resumable";
}

TEST_F(Pad, StartOrAHeldFromTheTitleIntoPlayDoesNothingThere)
{
    resume_available = 1;
    // Neither source is ever released, so both are still down when run_game begins.
    script_pad({{3, button(START)}, {3, button(A)}});
    harness::frame_limit = 60;
    EXPECT_EQ(run_title_screen(), 0);
    EXPECT_EQ(resume_available, 0) << "A in the same frame as Start: a new game";
    EXPECT_EQ(run_game(), 1) << "the held Start does not leave at once; the frame limit ends it";
    EXPECT_EQ(harness::shots_in_flight(), 0) << "the held A does not fire";
}

TEST_F(Pad, AWindowThatLosesItsFocusInPlayGoesBackToTheTitle)
{
    if (ORBITSHARD_HANDHELD) {
        GTEST_SKIP() << "the handheld build has no window to lose the focus";
    }
    struct Case {
        const char *what;
        std::vector<std::pair<int, SDL_Event>> events;
        int result;
        int flips;
    };
    const Case cases[] = {
        {"focus had, then lost", {{2, focus_event(1)}, {5, focus_event(0)}}, 0, 5},
        // Classic SDL 1.2 posts no gain when the window first has the focus.
        {"lost with no gain before", {{5, focus_event(0)}}, 0, 5},
        {"lost twice", {{2, focus_event(1)}, {5, focus_event(0, SDL_APPINPUTFOCUS | SDL_APPACTIVE)},
                        {6, focus_event(0)}}, 0, 5},
        {"lost and had again", {{2, focus_event(1)}, {5, focus_event(0)}, {5, focus_event(1)}},
         0, 5},
        {"only the mouse left", {{2, focus_event(1)}, {5, focus_event(0, SDL_APPMOUSEFOCUS)}},
         1, 30},
    };
    for (const Case &c : cases) {
        harness::reset();
        harness::frame_limit = 30;
        resume_available = 1;
        for (const auto &[frame, event] : c.events) {
            harness::at_frame_sdl(frame, event);
        }
        EXPECT_EQ(run_game(), c.result) << c.what;
        EXPECT_EQ(harness::flips, c.flips) << c.what;
        EXPECT_EQ(resume_available, 1) << c.what;
    }

    // Lost on the title, the focus changes nothing there, and play still leaves at a loss that
    // follows no gain.
    harness::reset();
    harness::frame_limit = 100;
    harness::at_frame_sdl(3, focus_event(0));
    harness::at_frame(6, harness::key_down(KEY_SPACE));
    EXPECT_EQ(run_title_screen(), 0);
    EXPECT_EQ(harness::flips, 6) << "the title screen stayed until Space";
    harness::at_frame_sdl(9, focus_event(0));
    EXPECT_EQ(run_game(), 0);
    EXPECT_EQ(harness::flips, 9);
}

// Classic SDL 1.2 says nothing of which of a pad's controls is which, so the desktop leaves its
// joystick out, with a warning, instead of reading its numbers as the handheld's; the keyboard
// plays as ever. The handheld's own SDL numbers its buttons as the game reads them.
TEST_F(Pad, AJoystickOnClassicSdlIsLeftOutWithAWarning)
{
    if (ORBITSHARD_HANDHELD) {
        GTEST_SKIP() << "the handheld's joystick gives the game's button numbers";
    }
    harness::reset();
    FILE *log = tmpfile();
    ASSERT_NE(log, nullptr);
    log_stream = log;
    classic_library = true;
    int joystick_handle = 0; // never read: no call is made on a joystick that is left out
    start_pad(reinterpret_cast<SDL_Joystick *>(&joystick_handle));
    classic_library = false;
    log_stream = nullptr;
    rewind(log);
    char text[256] = {};
    const size_t length = fread(text, 1, sizeof text - 1, log);
    fclose(log);
    EXPECT_EQ(std::string(text, length), PAD_LEFT_OUT_WARNING);

    harness::at_frame_sdl(2, sdl_button(SDL_JOYBUTTONDOWN, BUTTON_A));
    harness::at_frame_sdl(3, sdl_button(SDL_JOYBUTTONUP, BUTTON_A));
    harness::at_frame_sdl(4, sdl_button(SDL_JOYBUTTONDOWN, BUTTON_SELECT));
    harness::at_frame(6, harness::key_down(KEY_SPACE));
    harness::frame_limit = 8;
    EXPECT_EQ(run_game(), 1) << "button 9 (Select) did not leave the game";
    EXPECT_EQ(harness::shots_in_flight(), 1) << "the keyboard's shot only";
}

// The translation of SDL's own events, one at a time, into the game's: known keys by name, with
// either Alt on a press only; what the game has no use for gives nothing at all.
TEST_F(Pad, SdlsEventsComeAsTheGamesOwn)
{
    SDL_Event key_up = harness::sdl_key_down(SDLK_RETURN, KMOD_LALT);
    key_up.type = SDL_KEYUP;
    key_up.key.type = SDL_KEYUP;
    key_up.key.state = SDL_RELEASED;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    struct Case {
        SDL_Event event;
        const char *seen;
    };
    const Case cases[] = {
        {harness::sdl_key_down(SDLK_a), "key a"},
        {harness::sdl_key_down(SDLK_z), "key z"},
        {harness::sdl_key_down(SDLK_0), "key 0"},
        {harness::sdl_key_down(SDLK_9), "key 9"},
        {harness::sdl_key_down(SDLK_KP0), "key kp0"},
        {harness::sdl_key_down(SDLK_KP9), "key kp9"},
        {harness::sdl_key_down(SDLK_KP_ENTER), "key enter"},
        {harness::sdl_key_down(SDLK_F11), "key f11"},
        {harness::sdl_key_down(SDLK_PAUSE), "key pause"},
        {harness::sdl_key_down(SDLK_RSHIFT), "key rshift"},
        {harness::sdl_key_down(SDLK_RETURN, KMOD_LALT), "key return alt"},
        {harness::sdl_key_down(SDLK_RETURN, KMOD_RALT), "key return alt"},
        {harness::sdl_key_down(SDLK_SPACE, static_cast<SDLMod>(KMOD_RALT | KMOD_LSHIFT)),
         "key space alt"},
        {harness::sdl_key_down(SDLK_RETURN, KMOD_LCTRL), "key return"},
        {key_up, "key released return"},
        {harness::sdl_key_down(SDLK_CAPSLOCK), ""},
        {harness::sdl_key_down(SDLK_F15), ""},
        {motion, ""},
        {quit, "quit"},
        {sdl_button(SDL_JOYBUTTONUP, BUTTON_X, 3), "up X"},
    };
    harness::reset(); // no pad: a joystick's buttons are the handheld's
    for (const Case &c : cases) {
        push_sdl(c.event);
        EXPECT_EQ(frame_input(), c.seen) << "SDL event type " << int{c.event.type};
    }
    if (!ORBITSHARD_HANDHELD) {
        push_sdl(focus_event(0));
        EXPECT_EQ(frame_input(INPUT_TITLE), "focus lost");
    }
}

// Every key of the game has one name, which names it and no other, and one SDL key behind it.
TEST(Keys, EachHasOneNameAndOneSdlKey)
{
    std::vector<int> sdl_keys(KEY_COUNT, 0);
    for (int sdl = 0; sdl < SDLK_LAST; sdl++) {
        sdl_keys[game_key(static_cast<SDLKey>(sdl))]++;
    }
    for (int k = KEY_NONE + 1; k < KEY_COUNT; k++) {
        const Key key = static_cast<Key>(k);
        ASSERT_NE(key_name(key), nullptr) << k;
        EXPECT_EQ(key_named(key_name(key)), key) << key_name(key);
        EXPECT_EQ(sdl_keys[k], 1) << key_name(key);
    }
    EXPECT_EQ(key_name(KEY_NONE), nullptr);
    EXPECT_EQ(key_name(KEY_COUNT), nullptr);
    for (const char *unknown : {"", "Space", "f13", "none", "spacebar"}) {
        EXPECT_EQ(key_named(unknown), KEY_NONE) << unknown;
    }
}
