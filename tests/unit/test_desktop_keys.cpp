// test_desktop_keys.cpp -- the keys a desktop player reaches for, on the scripted harness: P and
// Pause hold play and let it go on exactly where it stood, M silences every sound and brings it
// back, F11 switches the screen as Alt+Enter does, F12 saves the picture without ever writing over
// an earlier file.
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "loop/play_loop.h"
#include "loop/title.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "guarded_screen.h"
#include "program_runner.h"
#include "world/rules.h"
#include "world/world.h"

namespace {

// The screen's stored bytes.
std::vector<uint8_t> screen_bytes()
{
    const uint8_t *pixels = static_cast<const uint8_t *>(screen->pixels);
    return std::vector<uint8_t>(pixels, pixels + screen->pitch * screen->h);
}

// What a frame leaves: the world's moving parts, the next rand() value untouched, the picture.
struct Moment {
    int32_t x, y, vx, vy, heading;
    int shots;
    int32_t rock_x, rock_y;
    std::vector<uint8_t> pixels;
    bool operator==(const Moment &o) const
    {
        return x == o.x && y == o.y && vx == o.vx && vy == o.vy && heading == o.heading &&
               shots == o.shots && rock_x == o.rock_x && rock_y == o.rock_y && pixels == o.pixels;
    }
};

Moment now()
{
    return {ship_x, ship_y, ship_vx, ship_vy, ship_heading, harness::shots_in_flight(),
            rocks[0].x, rocks[0].y, screen_bytes()};
}

class DesktopKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::reset();
        harness::open_screen();
        harness::use_fake_effects();
        harness::reserved_channels = 1;
        harness::frame_limit = 1000;
        continue_game();
        log_ = tmpfile();
        log_stream = log_;
    }
    void TearDown() override
    {
        log_stream = nullptr;
        fclose(log_);
        harness::reset();
    }

    // A game to continue: the ship at the centre, one rock drifting across, so that every frame
    // of play changes the picture; srand(5) for the rock's sparks and the shots.
    static void continue_game()
    {
        clear_world();
        srand(5);
        resume_available = 1;
        send_ship_home();
        lives = 3;
        level = 1;
        harness::place_rock(0, 30, 30, 2);
        rocks[0].vx = 1;
        rocks[0].vy = 1;
    }

    // Plays up to frame `last` with `events` by frame, recording every frame.
    std::vector<Moment> play(const std::vector<std::pair<int, InputEvent>> &events, int last)
    {
        std::vector<Moment> moments;
        harness::on_flip = [&](int) { moments.push_back(now()); };
        for (const auto &[frame, event] : events) {
            harness::at_frame(frame, event);
        }
        harness::at_frame(last, harness::key_down(KEY_ESCAPE));
        EXPECT_EQ(run_game(), 0);
        return moments;
    }

    std::string log_text()
    {
        fflush(log_);
        rewind(log_);
        std::string text;
        char buffer[512];
        for (size_t got; (got = fread(buffer, 1, sizeof buffer, log_)) > 0;) {
            text.append(buffer, got);
        }
        return text;
    }

    FILE *log_ = nullptr;
};

} // namespace

// Frames 6 to 15 are paused: each shows frame 5's picture with the world as it stood, a shot
// asked for meanwhile is not fired, and afterwards play goes on as if the pause had never been,
// the thrust held all along.
TEST_F(DesktopKeys, PauseHoldsPlayAndItGoesOnWhereItStood)
{
    for (const Key key : {KEY_P, KEY_PAUSE}) {
        SCOPED_TRACE(key_name(key));
        harness::reset();
        harness::use_fake_effects();
        harness::reserved_channels = 1;
        continue_game();
        const std::vector<Moment> straight = play({{2, harness::key_down(KEY_UP)}}, 12);
        const std::vector<std::string> straight_sounds = harness::mixer_log;
        const long straight_draws = harness::rand_calls;

        harness::reset();
        harness::use_fake_effects();
        harness::reserved_channels = 1;
        continue_game();
        const std::vector<Moment> paused = play({{2, harness::key_down(KEY_UP)},
                                                 {6, harness::key_down(key)},
                                                 {8, harness::key_down(KEY_SPACE)},
                                                 {8, harness::key_up(KEY_SPACE)},
                                                 {12, harness::key_up(key)},
                                                 {16, harness::key_down(key)}},
                                                22);
        ASSERT_EQ(paused.size(), 22u);
        for (int frame = 6; frame <= 15; frame++) {
            EXPECT_TRUE(paused[frame - 1] == paused[4]) << "frame " << frame << " is frame 5's";
        }
        EXPECT_FALSE(paused[4] == paused[3]) << "the picture moves while play runs";
        for (int frame = 16; frame <= 21; frame++) {
            EXPECT_TRUE(paused[frame - 1] == straight[frame - 11])
                << "frame " << frame << " is frame " << frame - 10 << " of play without a pause";
        }
        EXPECT_EQ(harness::mixer_matching("pause"), std::vector<std::string>{"pause 0"});
        EXPECT_EQ(harness::mixer_matching("resume"), std::vector<std::string>{"resume 0"});
        std::vector<std::string> sounds;
        for (const std::string &entry : harness::mixer_log) {
            if (entry != "pause 0" && entry != "resume 0") {
                sounds.push_back(entry);
            }
        }
        EXPECT_EQ(sounds, straight_sounds) << "the held frames ask nothing of the mixer";
        EXPECT_EQ(harness::rand_calls, straight_draws) << "nor draw from rand()";
    }
}

// Escape, a lost focus and quitting still work while paused; leaving lets the engine go on.
TEST_F(DesktopKeys, PausedPlayStillLeaves)
{
    struct Case {
        const char *what;
        InputEvent event;
    };
    const Case leaving[] = {
        {"Escape", harness::key_down(KEY_ESCAPE)},
        {"a lost focus", harness::focus_lost()},
        {"the window closed", harness::quit_event()},
    };
    for (const Case &c : leaving) {
        harness::reset();
        harness::use_fake_effects();
        continue_game();
        harness::at_frame(3, harness::key_down(KEY_P));
        harness::at_frame(6, c.event);
        EXPECT_EQ(run_game(), c.event.kind == INPUT_QUIT ? 1 : 0) << c.what;
        EXPECT_EQ(harness::flips, 6) << c.what;
        EXPECT_EQ(resume_available, 1) << c.what;
        EXPECT_EQ(harness::mixer_matching("resume"), std::vector<std::string>{"resume 0"})
            << c.what;
    }
}

TEST_F(DesktopKeys, PausedPlayStillSwitchesTheScreen)
{
    std::vector<bool> full_screen;
    harness::on_flip = [&](int) { full_screen.push_back((screen->flags & SDL_FULLSCREEN) != 0); };
    harness::at_frame(2, harness::key_down(KEY_PAUSE));
    harness::at_frame(3, harness::key_down(KEY_RETURN, true));
    harness::at_frame(4, harness::key_down(KEY_F11));
    harness::at_frame(5, harness::key_down(KEY_F11, true));
    harness::at_frame(6, harness::key_down(KEY_ESCAPE));
    EXPECT_EQ(run_game(), 0);
    EXPECT_EQ(full_screen, (std::vector<bool>{false, false, true, false, true, true}));
}

TEST_F(DesktopKeys, F11SwitchesTheScreenOnTheTitleAsAltEnterDoes)
{
    std::vector<bool> full_screen;
    harness::on_flip = [&](int) { full_screen.push_back((screen->flags & SDL_FULLSCREEN) != 0); };
    harness::at_frame(2, harness::key_down(KEY_F11));
    harness::at_frame(3, harness::key_down(KEY_F11));
    harness::at_frame(4, harness::key_down(KEY_P));
    harness::at_frame(5, harness::key_down(KEY_SPACE));
    EXPECT_EQ(run_title_screen(), 0);
    EXPECT_EQ(full_screen, (std::vector<bool>{false, true, false, false, false}))
        << "P is no control of the title screen";
}

// M in play and on the title: the mixer's every channel and the music at volume 0, then back at
// full volume; the real mixer, opened on the dummy driver, is left so.
TEST_F(DesktopKeys, MuteSilencesEverySoundAndBringsItBack)
{
    harness::fake_mixer = false;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 512), 0) << Mix_GetError();
    harness::at_frame(2, harness::key_down(KEY_M));
    harness::at_frame(3, harness::key_down(KEY_ESCAPE));
    EXPECT_EQ(run_game(), 0);
    EXPECT_TRUE(sound_muted);
    EXPECT_EQ(harness::mixer_matching("volume"), std::vector<std::string>{"volume -1 0"});
    EXPECT_EQ(harness::mixer_matching("music_volume"), std::vector<std::string>{"music_volume 0"});
    EXPECT_EQ(Mix_Volume(-1, -1), 0) << "every channel silent";
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);

    harness::mixer_log.clear();
    harness::at_frame(harness::flips + 2, harness::key_down(KEY_M));
    harness::at_frame(harness::flips + 3, harness::key_down(KEY_SPACE));
    EXPECT_EQ(run_title_screen(), 0);
    EXPECT_FALSE(sound_muted);
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    // Without sound nothing reaches the mixer, and the choice is kept.
    harness::reset();
    sound_enabled = 0;
    harness::at_frame(2, harness::key_down(KEY_M));
    harness::at_frame(3, harness::key_down(KEY_SPACE));
    EXPECT_EQ(run_title_screen(), 0);
    EXPECT_TRUE(sound_muted);
    EXPECT_TRUE(harness::mixer_log.empty());
}

// F12 on the title and in play: the picture on the screen, pixel for pixel, under the first free
// name; an earlier file of that name (even a directory) is left as it was, and the log names it.
TEST_F(DesktopKeys, F12SavesThePictureUnderANewName)
{
    const program_runner::ScratchDir scratch;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    scratch.write("orbitshard-0001.bmp", "an earlier picture");
    ASSERT_EQ(mkdir(scratch.file("orbitshard-0003.bmp").c_str(), 0755), 0);

    harness::reset();
    SDL_FreeSurface(background); // the set-up's, made anew at 32 bits
    background = nullptr;
    harness::open_screen(32);
    continue_game();
    std::vector<std::vector<uint8_t>> shown;
    harness::on_flip = [&](int) { shown.push_back(screen_bytes()); };
    harness::at_frame(4, harness::key_down(KEY_F12));
    harness::at_frame(5, harness::key_down(KEY_SPACE));
    EXPECT_EQ(run_title_screen(), 0);
    harness::at_frame(8, harness::key_down(KEY_F12));
    harness::at_frame(9, harness::key_down(KEY_ESCAPE));
    EXPECT_EQ(run_game(), 0);

    std::ifstream earlier(scratch.file("orbitshard-0001.bmp"));
    std::stringstream kept;
    kept << earlier.rdbuf();
    EXPECT_EQ(kept.str(), "an earlier picture");
    // Each shows the picture of the frame before its press: what was on the screen.
    const struct {
        const char *name;
        int frame;
    } saved[] = {{"orbitshard-0002.bmp", 3}, {"orbitshard-0004.bmp", 7}};
    for (const auto &s : saved) {
        SDL_Surface *loaded = SDL_LoadBMP(scratch.file(s.name).c_str());
        ASSERT_NE(loaded, nullptr) << s.name << ": " << SDL_GetError();
        SDL_Surface *as_screen = SDL_ConvertSurface(loaded, screen->format, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(as_screen, nullptr);
        ASSERT_EQ(as_screen->w, 320);
        ASSERT_EQ(as_screen->h, 240);
        int differing = 0;
        const std::vector<uint8_t> &expected = shown.at(static_cast<size_t>(s.frame - 1));
        for (int y = 0; y < 240; y++) {
            const uint8_t *row =
                static_cast<const uint8_t *>(as_screen->pixels) + y * as_screen->pitch;
            for (int x = 0; x < 320; x++) {
                uint32_t got = 0;
                uint32_t want = 0;
                memcpy(&got, row + 4 * x, 4);
                memcpy(&want, expected.data() + y * screen->pitch + 4 * x, 4);
                const uint32_t rgb =
                    screen->format->Rmask | screen->format->Gmask | screen->format->Bmask;
                differing += (got & rgb) != (want & rgb) ? 1 : 0;
            }
        }
        SDL_FreeSurface(as_screen);
        EXPECT_EQ(differing, 0) << s.name;
    }
    EXPECT_EQ(log_text(), "Screenshot saved as orbitshard-0002.bmp\n"
                          "Screenshot saved as orbitshard-0004.bmp\n");

    // A directory that cannot be written in: the log says why, and no name is taken.
    ASSERT_EQ(rmdir(scratch.file("orbitshard-0003.bmp").c_str()), 0);
    const std::string gone = scratch.file("gone");
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    harness::reset();
    continue_game();
    harness::at_frame(2, harness::key_down(KEY_F12));
    harness::at_frame(3, harness::key_down(KEY_ESCAPE));
    EXPECT_EQ(run_game(), 0);
    EXPECT_NE(log_text().find("\nWarning: the screenshot could not be saved: "), std::string::npos)
        << log_text();
    EXPECT_EQ(chdir(previous), 0);
}

// The screenshot's colours are the screen's at every pixel size the game may be given.
TEST_F(DesktopKeys, F12SavesTheColoursOfEveryPixelSize)
{
    const program_runner::ScratchDir scratch;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    int saved = 0;
    for (const int bpp : {8, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        picture::TestScreen view(bpp);
        view.make_current();
        harness::reset();
        std::vector<uint32_t> shown; // 0xRRGGBB by pixel, at frame 9
        harness::on_flip = [&](int frame) {
            if (frame != 9) {
                return;
            }
            for (int y = 0; y < 240; y++) {
                for (int x = 0; x < 320; x++) {
                    uint8_t r, g, b;
                    SDL_GetRGB(view.read(x, y), view.surface()->format, &r, &g, &b);
                    shown.push_back(static_cast<uint32_t>(r << 16 | g << 8 | b));
                }
            }
        };
        harness::at_frame(10, harness::key_down(KEY_F12));
        harness::at_frame(10, harness::key_down(KEY_ESCAPE));
        srand(4);
        EXPECT_EQ(run_title_screen(), 1);
        char name[32];
        snprintf(name, sizeof name, "orbitshard-%04d.bmp", ++saved);
        SDL_Surface *loaded = SDL_LoadBMP(name);
        ASSERT_NE(loaded, nullptr) << name << ": " << SDL_GetError();
        SDL_Surface *rgb =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 32, 0xff0000, 0xff00, 0xff, 0);
        SDL_BlitSurface(loaded, nullptr, rgb, nullptr);
        SDL_FreeSurface(loaded);
        ASSERT_EQ(shown.size(), 320u * 240u);
        int differing = 0;
        int coloured = 0;
        for (int y = 0; y < 240; y++) {
            for (int x = 0; x < 320; x++) {
                uint32_t got;
                memcpy(&got, static_cast<const uint8_t *>(rgb->pixels) + y * rgb->pitch + 4 * x, 4);
                const uint32_t want = shown[static_cast<size_t>(y * 320 + x)];
                differing += (got & 0xffffff) != want ? 1 : 0;
                coloured += want != 0 ? 1 : 0;
            }
        }
        SDL_FreeSurface(rgb);
        EXPECT_EQ(differing, 0);
        EXPECT_GT(coloured, 500) << "the title's letters and lines are in the picture";
    }
    harness::reset();
    EXPECT_EQ(chdir(previous), 0);
}
