// test_window.cpp -- the real start-up in a scratch directory: the window's caption and icon,
// the messages' error texts and the seed, and the faults only classic SDL 1.2 shows.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "environment.h"
#include "harness.h"
#include "platform/log.h"
#include "platform/media.h"
#include "platform/screen.h"
#include "program_runner.h"

// Set by a test: the text the joystick count leaves behind as SDL's error although it succeeds,
// as a joystick library that lacks an optional function does on some desktops.
const char *joystick_count_leftover_error = nullptr;

extern "C" int __real_SDL_NumJoysticks(void);
extern "C" int __wrap_SDL_NumJoysticks(void)
{
    const int count = __real_SDL_NumJoysticks();
    if (joystick_count_leftover_error != nullptr) {
        SDL_SetError("%s", joystick_count_leftover_error);
    }
    return count;
}

// Set by a test: classic SDL 1.2's start-up as it is without a sound device (the audio starts,
// leaving `classic_audio_start_error` behind, and its open fails with no text of its own), or
// as it is without a display (its text-mode driver `classic_video_driver` is chosen; the player
// asked for it by name when `classic_driver_asked`).
bool classic_audio_without_device = false;
const char *classic_audio_start_error = nullptr;
const char *classic_video_driver = nullptr;
bool classic_driver_asked = false;

extern "C" int __real_SDL_Init(Uint32 flags);
extern "C" int __wrap_SDL_Init(Uint32 flags)
{
    if (classic_audio_without_device && (flags & SDL_INIT_AUDIO) != 0) {
        if (classic_audio_start_error != nullptr) {
            SDL_SetError("%s", classic_audio_start_error);
        }
        return 0;
    }
    const int result = __real_SDL_Init(flags);
    if (classic_driver_asked && (flags & SDL_INIT_VIDEO) != 0) {
        setenv("SDL_VIDEODRIVER", classic_video_driver, 1);
    }
    return result;
}

extern "C" int __real_Mix_OpenAudio(int rate, Uint16 format, int channels, int chunk_size);
extern "C" int __wrap_Mix_OpenAudio(int rate, Uint16 format, int channels, int chunk_size)
{
    if (classic_audio_without_device) {
        return -1;
    }
    return __real_Mix_OpenAudio(rate, format, channels, chunk_size);
}

extern "C" char *__real_SDL_VideoDriverName(char *name, int size);
extern "C" char *__wrap_SDL_VideoDriverName(char *name, int size)
{
    if (classic_video_driver != nullptr) {
        snprintf(name, static_cast<size_t>(size), "%s", classic_video_driver);
        return name;
    }
    return __real_SDL_VideoDriverName(name, size);
}

namespace {

// An audio driver that does not exist turns sound off, so no effect or music file is needed.
const char NO_AUDIO_DRIVER[] = "orbitshard-no-such-driver";
// No video mode fits under this size, so the full-screen request fails and its warning quotes
// whatever SDL's error text is at that moment.
const char NO_FULLSCREEN_MODES[] = "1x1";

enum class Icon { MISSING, VALID, CORRUPT };

void write_bmp(const std::string &path, int width, int height)
{
    SDL_Surface *image = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 24, 0xff, 0xff00,
                                              0xff0000, 0);
    ASSERT_NE(image, nullptr) << SDL_GetError();
    SDL_FillRect(image, nullptr, 0);
    SDL_Rect mark = {8, 8, 16, 16};
    SDL_FillRect(image, &mark, SDL_MapRGB(image->format, 255, 255, 255));
    ASSERT_EQ(SDL_SaveBMP(image, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(image);
}

// A scratch directory holding only ./data/images (the background) and ./data/icons, entered for
// the lifetime of the fixture, with the log going to a file there.
class WindowStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(previous_dir_, sizeof previous_dir_), nullptr);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        for (const char *sub : {"data", "data/images", "data/icons"}) {
            ASSERT_EQ(mkdir(sub, 0755), 0);
        }
        write_bmp(BACKGROUND_PATH, 320, 240);
    }

    void TearDown() override
    {
        EXPECT_EQ(chdir(previous_dir_), 0);
    }

    void place_icon(Icon icon)
    {
        if (icon == Icon::VALID) {
            write_bmp(ICON_PATH, 32, 32);
        } else if (icon == Icon::CORRUPT) {
            std::ofstream(ICON_PATH) << "not a bitmap";
        }
    }

    // Runs the real start-up in a child process, so that every run meets SDL fresh, and returns
    // everything it wrote to the log; the caption it set is left in `title_` and `icon_name_`,
    // the first rand() after it in `first_draw_`, whether the screen is full screen in
    // `full_screen_`. A start-up that ends the process must end it with `expected_status`; what
    // it told the terminal is left in `terminal_`.
    std::string start_up(int expected_status = 0, bool in_window = false)
    {
        const pid_t child = fork();
        if (child == 0) {
            if (freopen("terminal.txt", "w", stderr) == nullptr) {
                _exit(2);
            }
            log_stream = fopen("log.txt", "w+");
            init_media(in_window);
            fclose(log_stream);
            char *title = nullptr;
            char *icon_name = nullptr;
            SDL_WM_GetCaption(&title, &icon_name);
            std::ofstream("caption.txt") << (title ? title : "(none)") << '\n'
                                         << (icon_name ? icon_name : "(none)") << '\n'
                                         << rand() << '\n'
                                         << ((screen->flags & SDL_FULLSCREEN) != 0) << '\n';
            _exit(0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == expected_status)
            << "status " << status;
        std::ifstream caption("caption.txt");
        std::getline(caption, title_);
        std::getline(caption, icon_name_);
        caption >> first_draw_ >> full_screen_;
        std::ifstream terminal("terminal.txt");
        std::stringstream told;
        told << terminal.rdbuf();
        terminal_ = told.str();
        std::ifstream log("log.txt");
        std::stringstream text;
        text << log.rdbuf();
        unlink("caption.txt");
        unlink("log.txt");
        unlink("terminal.txt");
        return text.str();
    }

    char previous_dir_[4096] = {};
    const program_runner::ScratchDir dir_;
    const ScopedEnv no_audio_{"SDL_AUDIODRIVER", NO_AUDIO_DRIVER};
    const ScopedEnv every_mode_{"SDL12COMPAT_MAX_VIDMODE", nullptr};
    std::string title_;
    std::string icon_name_;
    std::string terminal_;
    int first_draw_ = -1;
    int full_screen_ = -1;
};

TEST_F(WindowStartup, CaptionNamesTheGameWithOrWithoutIcon)
{
    for (Icon icon : {Icon::VALID, Icon::MISSING}) {
        SCOPED_TRACE(icon == Icon::VALID ? "icon present" : "icon missing");
        unlink(ICON_PATH);
        place_icon(icon);
        const std::string log = start_up();
        EXPECT_EQ(title_, "Orbitshard") << log;
        EXPECT_EQ(icon_name_, "Orbitshard") << log;
    }
}

// The log must read the same whatever the icon, even where a message quotes SDL's error text
// after a failed icon load.
TEST_F(WindowStartup, IconLeavesEveryStartupMessageUnchanged)
{
    const ScopedEnv no_fullscreen("SDL12COMPAT_MAX_VIDMODE", NO_FULLSCREEN_MODES);
    place_icon(Icon::MISSING);
    const std::string reference = start_up();
    EXPECT_NE(reference.find("\nWarning: I could not set up fullscreen video for 320x240 mode.\n"
                             "The Simple DirectMedia error that occured was:\n"),
              std::string::npos)
        << reference;
    EXPECT_NE(reference.find("Unable to initialize SDL_AUDIO: "), std::string::npos) << reference;
    EXPECT_EQ(reference.find("orbitshard-32"), std::string::npos) << reference;

    for (Icon icon : {Icon::VALID, Icon::CORRUPT}) {
        SCOPED_TRACE(icon == Icon::VALID ? "icon present" : "icon corrupt");
        place_icon(icon);
        EXPECT_EQ(start_up(), reference);
    }
}

// A warning quotes the error of the call that failed, never a stale one left behind by an
// earlier call that failed harmlessly.
TEST_F(WindowStartup, EveryMessageQuotesTheErrorOfItsOwnCall)
{
    const ScopedEnv no_fullscreen("SDL12COMPAT_MAX_VIDMODE", NO_FULLSCREEN_MODES);
    place_icon(Icon::VALID);
    joystick_count_leftover_error = "stale error of an earlier call";
    const std::string log = start_up();
    joystick_count_leftover_error = nullptr;
    EXPECT_NE(log.find("\nWarning: I could not set up fullscreen video for 320x240 mode.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("stale error"), std::string::npos) << log;
}

// A window asked for is opened at once: no full screen is tried, so none is refused in the log,
// whether the driver would give one (as the dummy driver does) or not.
TEST_F(WindowStartup, AWindowAskedForOpensWithoutAFullScreenWarning)
{
    place_icon(Icon::VALID);
    start_up();
    EXPECT_EQ(full_screen_, 1) << "full screen is the default where the driver gives it";
    for (const char *largest_mode : {static_cast<const char *>(nullptr), NO_FULLSCREEN_MODES}) {
        SCOPED_TRACE(largest_mode != nullptr ? largest_mode : "every mode");
        const ScopedEnv modes("SDL12COMPAT_MAX_VIDMODE", largest_mode);
        const std::string log = start_up(0, true);
        EXPECT_EQ(full_screen_, 0);
        EXPECT_EQ(log.find("fullscreen"), std::string::npos) << log;
        EXPECT_EQ(log.find("The Simple DirectMedia error"), std::string::npos) << log;
    }
}

// The seed is the ticks read before SDL starts wherever the clock runs by then; where it reads 0
// (a clock that starts with SDL), the wall clock's milliseconds, so launches differ.
TEST_F(WindowStartup, SeedIsTheRunningTicksOrElseTheWallClockMilliseconds)
{
    const uint64_t wall_ms = 1798761600123; // 2027-01-01 00:00:00.123 UTC
    const struct {
        uint32_t ticks;
        unsigned seed;
    } cases[] = {
        {4321, 4321},
        {0, static_cast<unsigned>(wall_ms)}, // the milliseconds since the epoch, mod 2^32
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ticks);
        harness::virtual_clock = true;
        harness::clock_ms = c.ticks;
        harness::wall_clock_ms = wall_ms;
        start_up();
        harness::virtual_clock = false;
        EXPECT_EQ(first_draw_, harness::rand_tape(c.seed, 1)[0]);
    }
}

} // namespace

namespace {

// Without a sound device the warning quotes a reason: the one classic SDL left when its audio
// started, or else plainly none, never an empty line.
TEST_F(WindowStartup, NoSoundDeviceOnClassicSdlLogsTheReasonOrSaysThereIsNone)
{
    const char headline[] = "\nWarning: I could not set up audio for 22050 Hz 16-bit stereo.\n"
                            "The Simple DirectMedia error that occured was:\n";
    const struct {
        const char *start_error;
        const char *quoted;
    } cases[] = {
        {"No available audio device", "No available audio device"},
        {nullptr, "(SDL gave no reason)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quoted);
        classic_audio_without_device = true;
        classic_audio_start_error = c.start_error;
        const std::string log = start_up();
        classic_audio_without_device = false;
        classic_audio_start_error = nullptr;
        EXPECT_NE(log.find(std::string(headline) + c.quoted + "\n\n"), std::string::npos) << log;
    }
}

// Classic SDL 1.2 with no display in reach falls back on a driver that draws letters in the
// terminal: refused in one line, status 1, unless the player named that driver.
TEST_F(WindowStartup, TextModeVideoDriverIsRefusedUnlessAskedFor)
{
    for (const char *driver : {"caca", "aalib"}) {
        SCOPED_TRACE(driver);
        classic_video_driver = driver;
        const std::string log = start_up(1);
        const std::string reason = std::string("no display could be reached, and SDL offered only "
                                               "its text-mode video driver \"") +
                                   driver + "\"; set SDL_VIDEODRIVER=" + driver +
                                   " to play in the terminal all the same";
        EXPECT_EQ(terminal_, "orbitshard: " + reason + "\n");
        EXPECT_EQ(log, "\nError: " + reason + "\n");

        classic_driver_asked = true;
        const std::string asked_log = start_up(0);
        classic_driver_asked = false;
        classic_video_driver = nullptr;
        EXPECT_EQ(asked_log.find("text-mode"), std::string::npos) << asked_log;
        EXPECT_EQ(title_, "Orbitshard") << "asked for, the driver plays";
    }
}

} // namespace
