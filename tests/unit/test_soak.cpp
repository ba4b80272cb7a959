// test_soak.cpp -- a long session of scripted random play through the real title screen and play
// loop: hunting, wandering, idling and button-mashing, deaths, game overs, level after level,
// leaving for the title and coming back, and quits with the saved game read back in; the world's
// rules are checked after every frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/session.h"
#include "harness.h"
#include "platform/buttons.h"
#include "platform/log.h"
#include "program_runner.h"
#include "steering.h"
#include "world/world.h"
#include "world_invariants.h"

namespace {

constexpr long PLAY_FRAMES = 200000;

// The script's own generator, so that the game's rand() sequence is the game's alone.
class Dice {
public:
    explicit Dice(uint64_t seed) : state(seed) {}
    uint64_t next()
    {
        state += 0x9e3779b97f4a7c15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool one_in(int n) { return below(n) == 0; }

private:
    uint64_t state;
};


enum class Mood { HUNT, WANDER, IDLE, MASH };

// The player: decides the next frame's events from what is on the screen now.
class Player {
public:
    explicit Player(uint64_t seed) : dice(seed) {}

    // Events for the next frame of play; now and then a request to leave or to quit.
    void play_frame()
    {
        if (--mood_frames <= 0) {
            pick_mood();
        }
        if (dice.one_in(4000)) {
            harness::push(dice.one_in(2) ? harness::key_down(KEY_ESCAPE)
                                         : harness::joy_down(BUTTON_SELECT));
        }
        if (dice.one_in(40000)) {
            harness::push(harness::quit_event());
            quit_asked = true;
        }
        switch (mood) {
        case Mood::HUNT:
            hunt();
            break;
        case Mood::WANDER:
            wander();
            break;
        case Mood::IDLE:
            steer(0);
            hold_thrust(false);
            break;
        case Mood::MASH:
            mash();
            break;
        }
    }

    // Events for the next title frame: after a while continue, start anew or quit.
    void title_frame(int frame)
    {
        if (frame == title_wait) {
            const int choice = dice.below(100);
            if (choice < 55) {
                harness::push(harness::key_down(KEY_SPACE));
            } else if (choice < 75) {
                harness::push(harness::joy_down(BUTTON_X));
            } else if (choice < 95) {
                harness::push(harness::joy_down(BUTTON_A));
            } else {
                harness::push(dice.one_in(2) ? harness::key_down(KEY_ESCAPE)
                                             : harness::joy_down(BUTTON_SELECT));
            }
        } else if (frame > title_wait && (frame - title_wait) % 50 == 0) {
            // Button 15 does nothing without a game in progress.
            harness::push(harness::key_down(KEY_SPACE));
        }
    }

    void enter_title() { title_wait = 1 + dice.below(90); }

    // Before a game is continued, now and then: more ships, to see higher levels sooner, or the
    // speed of a long run of thrust (beyond a span per frame) to see the wrap give way.
    void set_up_game()
    {
        if (resume_available == 0) {
            return;
        }
        if (dice.one_in(3) && lives < 6) {
            lives = 6;
        }
        if (dice.one_in(12)) {
            ship_vx = (dice.one_in(2) ? 1 : -1) * (3000 + dice.below(4000));
            ship_vy = (dice.one_in(2) ? 1 : -1) * dice.below(5000);
        }
    }

    // Every loop starts with its latches released.
    void enter_game()
    {
        turning = 0;
        thrusting = false;
        quit_asked = false;
        pick_mood();
    }

    bool quit_asked = false;

private:
    void pick_mood()
    {
        const int roll = dice.below(100);
        mood = roll < 60 ? Mood::HUNT : roll < 75 ? Mood::WANDER : roll < 90 ? Mood::IDLE : Mood::MASH;
        mood_frames = 50 + dice.below(mood == Mood::HUNT ? 1500 : 300);
    }

    // -1 right, 0 none, 1 left: key presses only when the wish changes, as a player's fingers.
    void steer(int want)
    {
        if (want == turning) {
            return;
        }
        if (turning == 1) {
            harness::push(harness::key_up(KEY_LEFT));
        } else if (turning == -1) {
            harness::push(harness::key_up(KEY_RIGHT));
        }
        if (want == 1) {
            harness::push(harness::key_down(KEY_LEFT));
        } else if (want == -1) {
            harness::push(harness::key_down(KEY_RIGHT));
        }
        turning = want;
    }

    void hold_thrust(bool want)
    {
        if (want != thrusting) {
            harness::push(want ? harness::key_down(KEY_UP) : harness::key_up(KEY_UP));
            thrusting = want;
        }
    }

    void fire()
    {
        harness::push(harness::key_down(KEY_SPACE));
        harness::push(harness::key_up(KEY_SPACE));
    }

    // Turns toward the nearest rock and fires when roughly lined up; brakes by not thrusting.
    void hunt()
    {
        hold_thrust(false);
        if (ship_active == 0) {
            steer(0);
            if (dice.one_in(30)) {
                harness::push(harness::key_down(KEY_LSHIFT));
                harness::push(harness::key_up(KEY_LSHIFT));
            }
            return;
        }
        const steering::Aim aim = steering::aim_at_nearest_rock();
        steer(aim.turn);
        if (aim.lined_up && aim.in_range) {
            fire();
        }
    }

    void wander()
    {
        if (dice.one_in(15)) {
            steer(dice.below(3) - 1);
        }
        if (dice.one_in(12)) {
            hold_thrust(dice.one_in(2));
        }
        if (dice.one_in(6)) {
            fire();
        }
    }

    // Anything a keyboard or pad can send, known or not, presses and releases alike.
    void mash()
    {
        static const Key KEYS[] = {KEY_LEFT, KEY_RIGHT, KEY_UP,     KEY_DOWN, KEY_SPACE,
                                   KEY_RSHIFT, KEY_LSHIFT, KEY_A,    KEY_RETURN, KEY_F1};
        for (int n = dice.below(4); n > 0; n--) {
            const int kind = dice.below(5);
            if (kind < 2) {
                const Key key = KEYS[dice.below(sizeof KEYS / sizeof KEYS[0])];
                harness::push(kind == 0 ? harness::key_down(key) : harness::key_up(key));
            } else if (kind < 4) {
                int button = dice.below(20);
                if (button == 9) {
                    button = 8; // leaving is the script's own decision
                }
                harness::push(kind == 2 ? harness::joy_down(button) : harness::joy_up(button));
            } else {
                SDL_Event other{};
                other.type = dice.one_in(2) ? SDL_MOUSEMOTION : SDL_JOYAXISMOTION;
                harness::at_frame_sdl(harness::flips + 1, other);
            }
        }
        // The script no longer knows the latches; it lets go of them all.
        if (dice.one_in(10)) {
            harness::push(harness::key_up(KEY_LEFT));
            harness::push(harness::key_up(KEY_RIGHT));
            harness::push(harness::key_up(KEY_UP));
            turning = 0;
            thrusting = false;
        }
    }

    Dice dice;
    Mood mood = Mood::HUNT;
    int mood_frames = 0;
    int turning = 0;
    bool thrusting = false;
    int title_wait = 1;
};

// Runs the program's sessions, setting up and checking every loop of them.
class Soak : public testing::Test, public SessionWatcher {
protected:
    void SetUp() override
    {
        state_path = dir + "/orbitshard-state.dat";
        log_stream = tmpfile();
        ASSERT_NE(log_stream, nullptr);
        harness::reset();
        harness::open_screen();
        harness::use_fake_effects();
        clear_world();
        srand(11);
    }

    void TearDown() override
    {
        fclose(log_stream);
        log_stream = nullptr;
    }

    // Every sound the mixer was asked to play was one of the effects; the log is emptied for
    // the next frame.
    void check_sounds()
    {
        for (const std::string &entry : harness::mixer_log) {
            if (entry.compare(0, 4, "play") == 0 && entry.compare(entry.size() - 2, 2, " ?") == 0) {
                note("a sound request with an effect outside the table");
            }
        }
        harness::mixer_log.clear();
        harness::play_timing.clear();
    }

    void note(const std::string &problem)
    {
        if (failure.empty() && !problem.empty()) {
            failure = "frame " + std::to_string(total_frames) + ": " + problem;
        }
    }

    // Between two runs of the program: the world saved at the quit comes back from the file.
    void restart_program()
    {
        if (!world_invariants::survives_save_and_load(state_path)) {
            note("the saved game did not bring back the world it stored");
        }
        restarts++;
    }

    void title_starts() override
    {
        harness::reset();
        if (watch.play_frames >= PLAY_FRAMES || !failure.empty()) {
            // Played enough: this run of the program ends.
            harness::push(harness::quit_event());
            return;
        }
        title_visits++;
        watch.enter_title();
        soak_player->enter_title();
        harness::on_flip = [this](int frame) {
            total_frames++;
            note(watch.after_title_frame());
            check_sounds();
            soak_player->title_frame(frame + 1);
            if (frame > 1000) {
                note("the title screen did not return");
                harness::push(harness::key_down(KEY_ESCAPE));
            }
        };
        soak_player->title_frame(1);
    }

    void play_starts() override
    {
        soak_player->set_up_game();
        harness::reset();
        watch.enter_game();
        soak_player->enter_game();
        harness::on_flip = [this](int) {
            total_frames++;
            note(watch.after_play_frame());
            check_sounds();
            if (failure.empty()) {
                soak_player->play_frame();
            } else {
                harness::push(harness::quit_event());
            }
        };
        soak_player->play_frame();
    }

    void play_ended(int result) override
    {
        note(watch.after_game());
        if (resume_available == 0) {
            game_overs++;
        }
        if (result != (soak_player->quit_asked ? 1 : 0)) {
            note("run_game's result does not say whether a quit was asked");
        }
    }

    const program_runner::ScratchDir scratch;
    const std::string dir = scratch.path();
    std::string state_path;
    world_invariants::Watch watch;
    std::string failure;
    long total_frames = 0;
    int game_overs = 0;
    int restarts = 0;
    int title_visits = 0;
    Player *soak_player = nullptr;
};

TEST_F(Soak, LongScriptedSessionKeepsEveryRuleOfTheWorld)
{
    Player player(20011201);
    soak_player = &player;
    while (watch.play_frames < PLAY_FRAMES && failure.empty()) {
        run_session(state_path.c_str(), this);
        restart_program();
    }
    ASSERT_EQ(failure, "");
    printf("soak: %ld play frames, %ld all frames, %d games, %d game overs, %d levels cleared "
           "(highest %d), %d ships lost, %d title visits, %d restarts, %ld frames with every "
           "position checked\n",
           watch.play_frames, total_frames, watch.games_started, game_overs, watch.levels_cleared,
           watch.highest_level, watch.ships_lost, title_visits, restarts, watch.wrap_checked_frames);
    // A session that stopped exercising the game would pass the checks above without meaning.
    EXPECT_GE(watch.play_frames, PLAY_FRAMES);
    EXPECT_GE(game_overs, 3);
    EXPECT_GE(watch.games_started, 4);
    EXPECT_GE(watch.highest_level, 10);
    EXPECT_GE(restarts, 2);
    EXPECT_GE(title_visits, 20);
    EXPECT_GE(watch.wrap_checked_frames, watch.play_frames * 9 / 10);
    EXPECT_LT(watch.wrap_checked_frames, watch.play_frames);
}

} // namespace
