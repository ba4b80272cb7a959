// test_keys_settings.cpp -- the player's keys file: each action's keys replaced by the file's,
// the others kept; a line it cannot read named in the log with its number and skipped; a key
// given to two actions said; the remapped key playing on the harness while the pad keeps its
// buttons; and the game reading the file from its directory at start-up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/keys_settings.h"
#include "harness.h"
#include "loop/controls.h"
#include "loop/play_loop.h"
#include "platform/buttons.h"
#include "platform/log.h"
#include "program_runner.h"
#include "world/rules.h"
#include "world/world.h"

namespace {

using program_runner::ScratchDir;

// The table closes an action's keys with KEY_NONE, so the copy stops there and the tests compare
// just the keys that are set, in their order. An action without keys gives an empty vector.
std::vector<Key> keys(Action action)
{
    std::vector<Key> found;
    for (const Key key : keys_of(action)) {
        if (key == KEY_NONE) {
            break;
        }
        found.push_back(key);
    }
    return found;
}

// Reads `text` as the keys file, and returns what the log says.
std::string read_settings(const std::string &text)
{
    // The directory must outlive the read and the replacement below, since both ask it for the
    // file's path.
    const ScratchDir dir;
    dir.write(KEYS_FILE_NAME, text);
    FILE *log = tmpfile();
    // The log is a global stream, so it points at the temporary file for this one read and is set
    // back to null before that file is closed.
    log_stream = log;
    read_keys_settings(dir.file(KEYS_FILE_NAME).c_str());
    log_stream = nullptr;
    // The reader wrote through this same stream, which stands at its end; without the rewind fread
    // would find nothing.
    rewind(log);
    std::string said;
    char buffer[512];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, log)) > 0;) {
        said.append(buffer, got);
    }
    fclose(log);
    // The scratch directory's path, different at every run, as the file's name.
    for (size_t at = said.find(dir.file(KEYS_FILE_NAME)); at != std::string::npos;
         at = said.find(dir.file(KEYS_FILE_NAME))) {
        // The search starts over from the front after each replacement. It ends because "FILE"
        // does not contain the path it replaced.
        said.replace(at, dir.file(KEYS_FILE_NAME).size(), "FILE");
    }
    return said;
}

class KeysSettings : public ::testing::Test {
protected:
    // The chosen keys are global and outlast a test, so each test puts the defaults back for the
    // next one.
    void TearDown() override { use_default_keys(); }
};

} // namespace

TEST_F(KeysSettings, EachLineGivesItsActionItsKeysAndTheOthersKeepTheirs)
{
    // Each line tries another allowed form: a comment line, an empty line, a comma or a blank
    // between keys, blanks before the action, none around the '=', a trailing comment and a
    // carriage return before the newline. "turn left" stands twice, so the later line must replace
    // "a" rather than add to it.
    EXPECT_EQ(read_settings("# my keys\n"
                            "\n"
                            "fire = lctrl, space   # both\n"
                            "  turn left=a\n"
                            "full screen = alt+return f11\r\n"
                            "new game = n\n"
                            "turn left = left kp4\n"),
              "");
    EXPECT_EQ(keys(ACTION_FIRE), (std::vector<Key>{KEY_LCTRL, KEY_SPACE}));
    EXPECT_EQ(keys(ACTION_TURN_LEFT), (std::vector<Key>{KEY_LEFT, KEY_KP4})) << "the last line";
    EXPECT_EQ(keys(ACTION_FULL_SCREEN), (std::vector<Key>{KEY_RETURN, KEY_F11}));
    // One bit for each key, the first key in the lowest: Return needs Alt and sets bit 0, F11 does
    // not and leaves bit 1 clear, which gives 0b01.
    EXPECT_EQ(alt_keys_of(ACTION_FULL_SCREEN), 0b01);
    EXPECT_EQ(keys(ACTION_NEW_GAME), std::vector<Key>{KEY_N});
    EXPECT_EQ(keys(ACTION_THRUST), std::vector<Key>{KEY_UP}) << "named by no line";
    EXPECT_EQ(keys(ACTION_RESPAWN), (std::vector<Key>{KEY_RSHIFT, KEY_LSHIFT}));

    // Read again, a file starts from the table's keys.
    EXPECT_EQ(read_settings("thrust = w\n"), "");
    // The first file had put Ctrl and Space here; the second does not name fire, so the default
    // Space alone must be back.
    EXPECT_EQ(keys(ACTION_FIRE), std::vector<Key>{KEY_SPACE});
    EXPECT_EQ(keys(ACTION_THRUST), std::vector<Key>{KEY_W});
}

TEST_F(KeysSettings, ALineItCannotReadIsNamedWithItsNumberAndSkipped)
{
    const std::string long_line = "fire = " + std::string(300, 'a') + "\n";
    // Every line but the last fails for one reason. "alt+" with nothing after it counts as an
    // unknown key, not as a missing one, and five keys are one over the limit.
    const std::string said = read_settings("fire space\n"
                                           "jump = space\n"
                                           "fire = spacebar\n"
                                           "fire =\n"
                                           "fire = a b c d e\n"
                                           "fire = alt+\n" +
                                           long_line +
                                           "thrust = w\n");
    // Comparing the whole log, not searching it, also checks the order of the warnings and that
    // nothing else was said. The line that is too long is named without its text.
    EXPECT_EQ(said, "\nWarning: FILE, line 1, is not read (no '='): fire space\n"
                    "\nWarning: FILE, line 2, is not read (an action it does not know): "
                    "jump = space\n"
                    "\nWarning: FILE, line 3, is not read (a key it does not know): "
                    "fire = spacebar\n"
                    "\nWarning: FILE, line 4, is not read (no key): fire =\n"
                    "\nWarning: FILE, line 5, is not read (more than four keys): fire = a b c d e\n"
                    "\nWarning: FILE, line 6, is not read (a key it does not know): fire = alt+\n"
                    "\nWarning: FILE, line 7, is not read: it is too long.\n");
    EXPECT_EQ(keys(ACTION_FIRE), std::vector<Key>{KEY_SPACE}) << "no line of fire was read";
    EXPECT_EQ(keys(ACTION_THRUST), std::vector<Key>{KEY_W}) << "the line after the long one";
}

TEST_F(KeysSettings, AKeyGivenToTwoActionsOfALoopIsSaid)
{
    // A shared key is reported but still works: the action named first in the warning wins.
    EXPECT_EQ(read_settings("fire = escape\n"),
              "\nWarning: FILE gives escape to both fire and back; it does what fire does.\n");
    // Alt is part of the key here: the clash is reported as alt+return, not as return.
    EXPECT_EQ(read_settings("new game = space\nmute = alt+return\n"),
              "\nWarning: FILE gives space to both play and new game; it does what play does.\n"
              "\nWarning: FILE gives alt+return to both full screen and mute; it does what full "
              "screen does.\n");
    // Up also belongs to thrust, but the two actions are heard in different loops and cannot meet,
    // so no warning is due.
    EXPECT_EQ(read_settings("new game = up\n"), "") << "up is play's only, never the title's";
}

TEST_F(KeysSettings, NoFileChangesNothingAndADirectoryIsSaid)
{
    const ScratchDir dir;
    FILE *log = tmpfile();
    log_stream = log;
    read_keys_settings(dir.file(KEYS_FILE_NAME).c_str());
    EXPECT_EQ(ftell(log), 0) << "no file, nothing to say";
    // A directory under the file's name exists but cannot be read as text, which must be told
    // apart from a file that is not there.
    ASSERT_EQ(mkdir(dir.file(KEYS_FILE_NAME).c_str(), 0755), 0);
    read_keys_settings(dir.file(KEYS_FILE_NAME).c_str());
    log_stream = nullptr;
    EXPECT_GT(ftell(log), 0) << "a directory is no keys file";
    fclose(log);
    // Neither the absent file nor the unreadable one may count as the player having chosen keys,
    // for any action.
    for (int a = 0; a < ACTION_COUNT; a++) {
        EXPECT_FALSE(keys_chosen[a]) << CONTROLS[a].name;
    }
}

// Fire on left Ctrl: Ctrl fires, Space no longer does, and the handheld's A fires as ever.
TEST_F(KeysSettings, ARemappedFireFiresOnItsKeyAndThePadKeepsItsButtons)
{
    EXPECT_EQ(read_settings("fire = lctrl\n"), "");
    harness::reset();
    harness::open_screen();
    harness::use_fake_effects();
    clear_world();
    resume_available = 1;
    send_ship_home();
    lives = 3;
    level = 1;
    harness::place_rock(0, 20, 20, 2);
    // A fixed seed keeps whatever play draws at random the same in every run.
    srand(1);
    harness::at_frame(2, harness::key_down(KEY_SPACE));
    harness::at_frame(3, harness::key_down(KEY_LCTRL));
    harness::at_frame(6, harness::joy_down(BUTTON_A));
    // Both counts start at -1, which no count of shots can be, so a flip that never came fails the
    // checks below instead of passing as "no shots".
    int shots_after_space = -1;
    int shots_after_ctrl = -1;
    // The hook holds references to the two counters, so it may run only while this function does;
    // run_game returns before they go.
    harness::on_flip = [&](int frame) {
        if (frame == 2) {
            shots_after_space = harness::shots_in_flight();
        } else if (frame == 3) {
            shots_after_ctrl = harness::shots_in_flight();
        }
    };
    // Escape ends the game; without it run_game would go on past the last scripted press.
    harness::at_frame(7, harness::key_down(KEY_ESCAPE));
    EXPECT_EQ(run_game(), 0);
    EXPECT_EQ(shots_after_space, 0);
    EXPECT_EQ(shots_after_ctrl, 1);
    // One shot from Ctrl at frame 3 and one from the pad's A at frame 6, both still flying when
    // the game is left; Space at frame 2 added none. The mixer's two SHOT sounds say the same.
    EXPECT_EQ(harness::shots_in_flight(), 2);
    EXPECT_EQ(harness::mixer_matching("play SHOT").size(), 2u);
    harness::reset();
}

// The game reads the file in its directory at start-up and says what it skipped in its log.
TEST_F(KeysSettings, TheGameReadsTheFileInItsDirectory)
{
    ScratchDir dir;
    dir.write(program_runner::BACKGROUND_FILE, program_runner::background_bmp());
    // The first line is good and the second names no known action, so the warning must carry line
    // number 2 and the program must still start and exit with 0.
    dir.write(KEYS_FILE_NAME, "fire = lctrl\nfly = up\n");
    program_runner::Launch run;
    run.env = {{"SDL_AUDIODRIVER", "no-such-driver"}}; // no sound: no sound files needed
    run.quit_when_ready = true;
    const program_runner::Outcome outcome = program_runner::run_program(dir, run);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.log.find("\nWarning: orbitshard-keys.txt, line 2, is not read (an action it "
                               "does not know): fly = up\n"),
              std::string::npos)
        << outcome.log;
    EXPECT_EQ(program_runner::read_file(dir.file(KEYS_FILE_NAME)), "fire = lctrl\nfly = up\n")
        << "never written";
}
