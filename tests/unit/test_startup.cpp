// test_startup.cpp -- the whole program's start-up: each fatal and warning case gives its exact
// message in "stderr.txt" and its exit status; an orderly quit ends with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_runner.h"

using namespace program_runner;

namespace {

const char SDL_ERROR_INTRO[] = "The Simple DirectMedia error that occured was:\n";
const char NO_JOYSTICK[] = "\nWarning: No joysticks available.\n";
// Any name SDL does not know keeps the audio subsystem from starting.
const std::pair<std::string, std::string> NO_AUDIO{"SDL_AUDIODRIVER", "no-such-driver"};

const char *const SOUND_FILES[] = {
    "bullet.wav", "ast1.wav", "ast2.wav", "ast3.wav", "ast4.wav",
    "thrust.wav", "explode.wav", "gameover.wav", "extralife.wav",
};

// Checks that `log` is `headline`, SDL's one-line error text and the blank line, and nothing more.
void expect_sdl_report(const std::string &log, const std::string &headline)
{
    ASSERT_EQ(log.substr(0, headline.size()), headline) << log;
    const std::string rest = log.substr(headline.size());
    const std::string intro = SDL_ERROR_INTRO;
    ASSERT_EQ(rest.substr(0, intro.size()), intro) << log;
    const std::string error = rest.substr(intro.size());
    ASSERT_GE(error.size(), 3u) << log;
    EXPECT_EQ(error.substr(error.size() - 2), "\n\n") << log;
    EXPECT_EQ(error.find('\n'), error.size() - 2) << "SDL's error text is one line: " << log;
}

void write_sounds(const ScratchDir &dir, int count)
{
    for (int i = 0; i < count; i++) {
        dir.write(std::string("data/sounds/") + SOUND_FILES[i], tiny_wav());
    }
}

} // namespace

// Each fatal case with only the media it needs: status 1, the exact message, no saved game.
TEST(Startup, FatalMediaFailuresEndWithTheirMessageAndStatusOne)
{
    enum class Background { MISSING, NOT_A_BITMAP, GOOD };
    const struct {
        const char *name;
        Background background;
        int sounds; // how many of the effects, in their loading order
        std::string headline;
    } cases[] = {
        // The image comes before the audio device, so audio being available changes nothing.
        {"missing background", Background::MISSING, 9,
         std::string("\nError: I could not open the background image:\n./") + BACKGROUND_FILE + "\n"},
        {"background not a bitmap", Background::NOT_A_BITMAP, 0,
         std::string("\nError: I could not open the background image:\n./") + BACKGROUND_FILE + "\n"},
        {"third rock sound missing", Background::GOOD, 3,
         "\nError: I could not load the sound file:\n./data/sounds/ast3.wav\n"},
        {"music missing", Background::GOOD, 9,
         "\nError: I could not load the music file:\n./data/music/decision.s3m\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        if (c.background == Background::NOT_A_BITMAP) {
            dir.write(BACKGROUND_FILE, "GIF89a, certainly not a bitmap");
        } else if (c.background == Background::GOOD) {
            dir.write(BACKGROUND_FILE, background_bmp());
        }
        write_sounds(dir, c.sounds);
        const Outcome outcome = run_program(dir, Launch{});
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 1);
        expect_sdl_report(outcome.log, std::string(NO_JOYSTICK) + c.headline);
        EXPECT_FALSE(file_exists(dir.file("orbitshard-state.dat")));
        // One line on the terminal says where the reason is.
        EXPECT_EQ(outcome.error_output, "orbitshard: could not start; see " +
                                            std::filesystem::canonical(dir.path()).string() +
                                            "/stderr.txt\n");
    }
}

// Without audio no sound file is opened, so a background alone is enough to play; a quit
// then ends the program in order, and words that are no options change nothing.
TEST(Startup, WithoutAudioTheGameRunsAndQuitsWithStatusZero)
{
    const std::vector<std::vector<std::string>> argument_lists = {
        {}, {"x", "--", "-f", "--help", "12", ""}};
    for (const auto &args : argument_lists) {
        ScratchDir dir;
        dir.write(BACKGROUND_FILE, background_bmp());
        Launch run;
        run.args = args;
        run.env = {NO_AUDIO};
        run.quit_when_ready = true;
        const Outcome outcome = run_program(dir, run);
        ASSERT_TRUE(outcome.exited) << args.size() << " arguments";
        EXPECT_EQ(outcome.status, 0);
        const std::string expected_start =
            std::string(NO_JOYSTICK) + "Unable to initialize SDL_AUDIO: ";
        ASSERT_EQ(outcome.log.substr(0, expected_start.size()), expected_start) << outcome.log;
        const std::string error = outcome.log.substr(expected_start.size());
        ASSERT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), error.size() - 1) << "one audio message only: " << outcome.log;
    }
}

// --help, --version and an unknown option end the program before anything starts: no log, no
// saved game, and no SDL (whose video driver here would fail the start-up with status 1).
TEST(Startup, HelpVersionAndUnknownOptionsEndBeforeAnythingStarts)
{
    const struct {
        std::vector<std::string> args;
        int status;
        std::string output_start;
        std::string error_start;
    } cases[] = {
        {{"--help"}, 0, "Usage: orbitshard [--window] [--replay FILE]\n", ""},
        {{"--version"}, 0, "orbitshard " ORBITSHARD_TEST_VERSION "\n", ""},
        {{"--window", "--fullscreen"}, 2, "", "orbitshard: unknown option --fullscreen\nUsage: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.back());
        ScratchDir dir;
        dir.write(BACKGROUND_FILE, background_bmp());
        Launch run;
        run.args = c.args;
        run.env = {NO_AUDIO, {"SDL_VIDEODRIVER", "no-such-driver"}};
        const Outcome outcome = run_program(dir, run);
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, c.status) << outcome.error_output;
        EXPECT_EQ(outcome.output.substr(0, c.output_start.size()), c.output_start) << outcome.output;
        EXPECT_EQ(outcome.output.empty(), c.output_start.empty()) << outcome.output;
        EXPECT_EQ(outcome.error_output.substr(0, c.error_start.size()), c.error_start)
            << outcome.error_output;
        EXPECT_EQ(outcome.error_output.empty(), c.error_start.empty()) << outcome.error_output;
        EXPECT_FALSE(file_exists(dir.file("stderr.txt")));
        EXPECT_FALSE(file_exists(dir.file("orbitshard-state.dat")));
    }
}

TEST(Startup, LogThatCannotBeCreatedGoesToStandardError)
{
    ScratchDir dir;
    dir.write(BACKGROUND_FILE, background_bmp());
    dir.write("stderr.txt/in-the-way", ""); // a directory where the log would go
    Launch run;
    run.env = {NO_AUDIO};
    run.quit_when_ready = true;
    const Outcome outcome = run_program(dir, run);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.error_output.find("Unable to initialize SDL_AUDIO: "), std::string::npos)
        << outcome.error_output;
    EXPECT_NE(outcome.error_output.find(NO_JOYSTICK), std::string::npos);
}

// The shipped media start with audio on: only the joystick is missing, and a quit writes the
// complete saved game.
TEST(Startup, ShippedMediaStartWithSoundAndQuitWritesTheSavedGame)
{
    ScratchDir dir;
    dir.copy_game_data();
    Launch run;
    run.quit_when_ready = true;
    const Outcome outcome = run_program(dir, run);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.log, NO_JOYSTICK);
    EXPECT_EQ(read_file(dir.file("orbitshard-state.dat")).size(), 1827u);
}

// A fatal exit after the mixer has started must still end with status 1: the audio thread once
// outlived exit() and crashed the process now and then, so the case is run many times.
TEST(Startup, FatalExitWithTheMixerRunningNeverCrashes)
{
    ScratchDir dir;
    dir.write(BACKGROUND_FILE, background_bmp());
    write_sounds(dir, 9);
    for (int attempt = 0; attempt < 25; attempt++) {
        const Outcome outcome = run_program(dir, Launch{});
        ASSERT_TRUE(outcome.exited) << "attempt " << attempt;
        ASSERT_EQ(outcome.status, 1) << "attempt " << attempt;
    }
}
