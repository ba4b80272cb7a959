// record_replays.cpp -- writes the golden traces of the replay scripts, and composes new scripts
// from a steering player:
//   orbitshard-record-replays DIR               every DIR/NAME.script -> DIR/NAME.golden
//   orbitshard-record-replays --compose NAME    a script for one of the scenarios below, on stdout
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "environment.h"
#include "harness.h"
#include "platform/buttons.h"
#include "replay.h"
#include "steering.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;

// --- The steering player that composes scripts.

enum class Goal {
    TITLE_PRESS,        // on the title screen, after `frames`, press `event`
    PLAY_PRESS,         // in play, after `frames`, press `event`
    HUNT_LEVEL_CLEARED, // shoot until the level goes up
    HUNT_SHIP_LOST,     // shoot until a rock takes the ship
    HUNT_FRAMES,        // shoot for `frames`
    CRASH_GAME_OVER,    // fly into rocks until the game is over
};

// One stage of a scenario. `frames` is read by the two press goals and HUNT_FRAMES, `event` by the
// press goals alone; the other goals end on the state of the game.
struct Step {
    Goal goal;
    int frames;
    InputEvent event;
};

// `seeds` and `steps` run in parallel: the session number indexes both, so each seed needs its own
// list of steps.
struct Scenario {
    const char *name;
    std::vector<unsigned> seeds;           // one session each
    std::vector<std::vector<Step>> steps;  // by session
};

Step title_press(int frames, const InputEvent &event) { return {Goal::TITLE_PRESS, frames, event}; }
Step play_press(int frames, const InputEvent &event) { return {Goal::PLAY_PRESS, frames, event}; }
// The default of 0 frames suits the goals that end on a game state, and the blank event is a
// filler that no hunt sends.
Step hunt(Goal goal, int frames = 0) { return {goal, frames, InputEvent{}}; }

std::vector<Scenario> scenarios()
{
    using harness::joy_down;
    using harness::key_down;
    return {
        {"first_game",
         {4},
         {{title_press(80, key_down(KEY_SPACE)), hunt(Goal::HUNT_LEVEL_CLEARED),
           hunt(Goal::HUNT_LEVEL_CLEARED), hunt(Goal::HUNT_SHIP_LOST), hunt(Goal::HUNT_FRAMES, 60),
           play_press(1, key_down(KEY_ESCAPE)), title_press(40, key_down(KEY_SPACE)),
           hunt(Goal::HUNT_FRAMES, 300), hunt(Goal::CRASH_GAME_OVER),
           title_press(60, key_down(KEY_ESCAPE))}}},
        {"saved_and_continued",
         {2, 3},
         {{title_press(30, joy_down(BUTTON_A)), hunt(Goal::HUNT_FRAMES, 500),
           play_press(1, joy_down(BUTTON_SELECT)),
           title_press(20, key_down(KEY_ESCAPE))},
          {title_press(50, joy_down(BUTTON_X)), hunt(Goal::HUNT_FRAMES, 400),
           play_press(1, harness::quit_event())}}},
    };
}

constexpr double CLOSE_IN_BEYOND = 150; // pixels: a hunter thrusts at a rock farther away

class Composer {
public:
    // Starts with one session per seed and no events; send() adds those while the game is played.
    // The scenario is kept by reference and must outlive the composer.
    explicit Composer(const Scenario &scenario) : scenario_(scenario)
    {
        for (unsigned seed : scenario.seeds) {
            sessions.push_back(replay::Session{});
            sessions.back().seed = seed;
        }
    }

    // Called by the replay after a frame, this picks the input for the next one. Steps run in
    // order within a session, and each stays current over many calls until its goal is met.
    void after_frame(int session, int frame, bool title)
    {
        // A new session starts at its first step with no key taken as held. The flags are cleared
        // without sending key releases, so none from the old session end up in the new script.
        if (session != session_) {
            session_ = session;
            step_ = 0;
            step_frames_ = 0;
            turning_ = 0;
            thrusting_ = false;
        }
        // Input chosen now can act on the coming frame at the earliest, so after frame 79 events
        // are recorded for frame 80.
        next_frame_ = frame + 1;
        const std::vector<Step> &steps = scenario_.steps[static_cast<size_t>(session)];
        // With its steps used up, a session gets no more input, so its last step has to be one
        // that ends it.
        if (step_ >= steps.size()) {
            return;
        }
        const Step &step = steps[step_];
        step_frames_++;
        const bool play_goal = step.goal != Goal::TITLE_PRESS;
        // Reaching the title is how CRASH_GAME_OVER succeeds, while for the other play goals it
        // means the scenario cannot be carried out. The failure is noted and play goes on;
        // compose() reports it afterwards.
        if (title && play_goal && step.goal != Goal::CRASH_GAME_OVER) {
            fail("the game ended before step " + std::to_string(step_) + " was reached");
        }
        switch (step.goal) {
        case Goal::TITLE_PRESS:
        case Goal::PLAY_PRESS:
            // A press takes two calls. With `frames` 80, call 80 lets go of the steering keys and
            // presses, and call 81 releases and moves on, so the press is held for one frame.
            if (step_frames_ == step.frames) {
                release_all();
                send(step.event);
            } else if (step_frames_ == step.frames + 1) {
                release(step.event);
                advance();
            }
            break;
        case Goal::HUNT_LEVEL_CLEARED:
            // The level is noted on the step's first call, so two such steps in a row each wait
            // for a further level.
            if (step_frames_ == 1) {
                start_level_ = level;
            }
            finish_hunt_if(level > start_level_);
            break;
        case Goal::HUNT_SHIP_LOST:
            finish_hunt_if(ship_active == 0);
            break;
        case Goal::HUNT_FRAMES:
            // With `frames` 60 the ship is steered on 59 calls; the 60th releases the keys and
            // ends the step.
            finish_hunt_if(step_frames_ >= step.frames);
            break;
        case Goal::CRASH_GAME_OVER:
            // Keys still held are not released here; a press step that follows does it before
            // sending its own event.
            if (title) {
                advance();
            } else {
                steer_at_nearest_rock(true);
            }
            break;
        }
    }

    std::vector<replay::Session> sessions;
    std::string failure;

private:
    void fail(const std::string &why)
    {
        // Keeps the first reason, since the check can fail again on each later frame.
        if (failure.empty()) {
            failure = why;
        }
    }

    void advance()
    {
        step_++;
        step_frames_ = 0;
    }

    void finish_hunt_if(bool done)
    {
        if (done) {
            release_all();
            advance();
        } else {
            steer_at_nearest_rock(false);
        }
    }

    // Feeds the running game and records the same event under its frame number, so the script
    // holds the input that shaped this play. Input sent past this method would be absent from the
    // script.
    void send(const InputEvent &event)
    {
        harness::push(event);
        sessions[static_cast<size_t>(session_)].events.push_back({next_frame_, event});
    }

    void release(const InputEvent &pressed)
    {
        // Keys and buttons have a matching release; for other kinds, such as the quit event,
        // nothing is sent.
        if (pressed.kind == INPUT_KEY_DOWN) {
            send(harness::key_up(static_cast<Key>(pressed.code)));
        } else if (pressed.kind == INPUT_BUTTON_DOWN) {
            send(harness::joy_up(pressed.code));
        }
    }

    void release_all()
    {
        // Going through steer() and hold_thrust() releases just what is held and keeps their flags
        // true. The fire key needs no release here, as it goes down and up within one call.
        steer(0);
        hold_thrust(false);
    }

    // -1 right, 0 none, 1 left: presses only when the wish changes, as a player's fingers.
    void steer(int want)
    {
        if (want == turning_) {
            return;
        }
        // The old key goes up before the new one goes down: from left (1) to right (-1) this sends
        // KEY_LEFT up, then KEY_RIGHT down, so both are never held together.
        if (turning_ != 0) {
            send(harness::key_up(turning_ == 1 ? KEY_LEFT : KEY_RIGHT));
        }
        if (want != 0) {
            send(harness::key_down(want == 1 ? KEY_LEFT : KEY_RIGHT));
        }
        turning_ = want;
    }

    void hold_thrust(bool want)
    {
        if (want != thrusting_) {
            send(want ? harness::key_down(KEY_UP) : harness::key_up(KEY_UP));
            thrusting_ = want;
        }
    }

    // Turns toward the nearest rock; fires when lined up and near (a hunter), or thrusts at it
    // (a crasher). A hunter also closes in on a rock that is far away.
    void steer_at_nearest_rock(bool crash)
    {
        // Without a ship there is nothing to steer, so held keys are let go until it is back.
        if (ship_active == 0) {
            release_all();
            return;
        }
        const steering::Aim aim = steering::aim_at_nearest_rock();
        if (!aim.found) {
            release_all();
            return;
        }
        steer(aim.turn);
        // Both sides are squared, which avoids a root: a rock 160 pixels away gives 25600 against
        // 22500 and counts as far.
        const bool far = aim.distance_squared > CLOSE_IN_BEYOND * CLOSE_IN_BEYOND;
        hold_thrust(aim.lined_up && (crash || far));
        // Fires on frames divisible by 4 at most. Press and release go out for the same frame, so
        // the next shot is a fresh press.
        if (!crash && aim.lined_up && aim.in_range && next_frame_ % 4 == 0) {
            send(harness::key_down(KEY_SPACE));
            send(harness::key_up(KEY_SPACE));
        }
    }

    const Scenario &scenario_;
    // No session has number -1, so the first call to after_frame() takes the branch that resets
    // the state.
    int session_ = -1;
    size_t step_ = 0;
    int step_frames_ = 0;
    int next_frame_ = 1;
    int32_t start_level_ = 0;
    int turning_ = 0;
    bool thrusting_ = false;
};

class TempDir {
public:
    TempDir()
    {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                              "/orbitshard-replay-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated
        // copy of the pattern.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr) {
            path = buffer.data();
        }
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path.empty()) {
            fs::remove_all(path, ignored);
        }
    }
    // Empty when no directory could be made; main() checks for that, and the destructor then
    // removes nothing.
    std::string path;
};

std::string read_text(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns 0 once the script is printed, 1 if the scenario failed and 2 for an unknown name. The
// script is printed after the whole play succeeded, so a failed one leaves standard output empty.
int compose(const std::string &name, const std::string &dir)
{
    for (const Scenario &scenario : scenarios()) {
        if (name != scenario.name) {
            continue;
        }
        Composer composer(scenario);
        // The play is run for its callback, which steers and fills composer.sessions; the trace it
        // returns is not used.
        replay::play(composer.sessions, dir, [&](int session, int frame, bool title) {
            composer.after_frame(session, frame, title);
        });
        if (!composer.failure.empty()) {
            fprintf(stderr, "%s: %s\n", name.c_str(), composer.failure.c_str());
            return 1;
        }
        printf("# %s: made by orbitshard-record-replays --compose %s\n%s", name.c_str(),
               name.c_str(), replay::format_script(composer.sessions).c_str());
        return 0;
    }
    fprintf(stderr, "no scenario named %s\n", name.c_str());
    return 2;
}

int record(const fs::path &scripts, const std::string &dir)
{
    int written = 0;
    std::error_code error;
    // A directory that cannot be opened sets `error` and gives an empty loop, so the check after
    // the loop reports it.
    for (const fs::directory_entry &entry : fs::directory_iterator(scripts, error)) {
        if (entry.path().extension() != ".script") {
            continue;
        }
        std::vector<replay::Session> sessions;
        std::string problem;
        // The first unreadable script ends the run; golden files written before it stay.
        if (!replay::parse_script(read_text(entry.path()), sessions, problem)) {
            fprintf(stderr, "%s: %s\n", entry.path().c_str(), problem.c_str());
            return 1;
        }
        fs::path golden = entry.path();
        golden.replace_extension(".golden");
        std::ofstream out(golden, std::ios::binary | std::ios::trunc);
        for (const std::string &line : replay::play(sessions, dir)) {
            out << line << '\n';
        }
        // A file that failed to open leaves the stream in a failed state too, so one check after
        // the lines covers both cases.
        if (!out) {
            fprintf(stderr, "%s: could not be written\n", golden.c_str());
            return 1;
        }
        printf("%s\n", golden.c_str());
        written++;
    }
    if (error || written == 0) {
        fprintf(stderr, "%s: no .script files\n", scripts.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    enter_test_environment();
    // Lives until main() returns, so the directory is removed after either mode; calling exit()
    // further down would skip that.
    TempDir scratch;
    if (scratch.path.empty()) {
        perror("mkdtemp");
        return 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--compose") {
        return compose(argv[2], scratch.path);
    }
    if (argc == 2) {
        return record(argv[1], scratch.path);
    }
    fprintf(stderr, "usage: %s DIR | --compose NAME\n", argv[0]);
    return 2;
}
