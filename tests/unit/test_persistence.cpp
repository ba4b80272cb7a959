// test_persistence.cpp -- what a player earned survives: the saved game is on the disk at every
// return to the title screen, copies of the game never lose each other's high score (with the
// lock, without it, or with one stuck holding it), odd
// files at the saved game's or the log's name hold nothing up, the log is on the disk when the
// game is killed, and a game started with its standard streams closed keeps them apart.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/saved_game.h"
#include "app/session.h"
#include "harness.h"
#include "platform/log.h"
#include "program_runner.h"
#include "world/rules.h"
#include "world/world.h"

using namespace program_runner;

namespace {

const char STATE_FILE[] = "orbitshard-state.dat";
constexpr size_t STATE_SIZE = 1827;
constexpr size_t RESUME_OFFSET = 34;
constexpr size_t SCORE_OFFSET = 39;
constexpr size_t HIGH_SCORE_OFFSET = 43;
const char NO_JOYSTICK[] = "\nWarning: No joysticks available.\n";
const std::pair<std::string, std::string> NO_AUDIO{"SDL_AUDIODRIVER", "no-such-driver"};

int32_t le32_at(const std::string &bytes, size_t offset)
{
    if (bytes.size() < offset + 4) {
        return -1;
    }
    uint32_t bits = 0;
    for (int i = 3; i >= 0; i--) {
        bits = bits << 8 | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
    }
    int32_t value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// The saved game of a game in progress with these scores, as the game writes it.
std::string saved_game(const ScratchDir &dir, int32_t last_score, int32_t best)
{
    clear_world();
    resume_available = 1;
    lives = 2;
    level = 3;
    ship_active = 1;
    score = last_score;
    high_score = best;
    harness::place_rock(0, 20, 20, 2);
    const std::string made = dir.file("made.dat");
    save_saved_game(made.c_str());
    const std::string bytes = read_file(made);
    std::filesystem::remove(made);
    return bytes;
}

// A directory the game can start in without sound, the saved game given.
void prepare(const ScratchDir &dir, const std::string &state)
{
    dir.copy_game_data();
    dir.write(STATE_FILE, state);
}

// --- The save at every return to the title screen.

// The last ship rams a rock; after the game over, back on the title screen, the file on the disk
// already holds the new high score and no game to continue: a kill there would lose nothing.
TEST(SavedAtTheTitle, AGameOverIsOnTheDiskBeforeTheQuit)
{
    ScratchDir dir;
    const std::string path = dir.file(STATE_FILE);
    FILE *log = tmpfile();
    ASSERT_NE(log, nullptr);
    log_stream = log;
    harness::reset();
    harness::open_screen();
    harness::use_fake_effects();
    srand(1);
    clear_world();
    resume_available = 1;
    lives = 1;
    level = 1;
    send_ship_home();
    score = 500;
    high_score = 100;
    harness::place_rock(1, 160, 120, 1); // on the ship
    save_saved_game(path.c_str());
    clear_world();

    harness::at_frame(1, harness::key_down(KEY_SPACE)); // continue
    harness::frame_limit = 140;                          // the game is over by frame 102
    std::string on_disk;
    harness::on_flip = [&](int) { on_disk = read_file(path); };
    run_session(path.c_str());
    harness::on_flip = nullptr;
    fclose(log);
    log_stream = nullptr;

    EXPECT_EQ(high_score, 550);
    ASSERT_EQ(on_disk.size(), STATE_SIZE) << "the file as the last title frame found it";
    EXPECT_EQ(le32_at(on_disk, HIGH_SCORE_OFFSET), 550);
    EXPECT_EQ(le32_at(on_disk, SCORE_OFFSET), 550);
    EXPECT_EQ(on_disk[RESUME_OFFSET], 0) << "the game is over, not to be continued";
}

// --- A second copy of the game in the same directory.

// The file saved by another copy between this copy's load and its quit: the higher high score
// is kept, whichever copy had it; the last score and the game are the quitting copy's own.
TEST(SecondCopy, AHigherHighScoreSavedMeanwhileSurvivesTheQuit)
{
    const struct {
        const char *name;
        int32_t others_best;
        int32_t kept;
    } cases[] = {
        {"the other copy's is higher", 1009, 1009},
        {"this copy's is higher", 40, 951},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        prepare(dir, saved_game(dir, 300, 951));
        const std::string others = saved_game(dir, 777, c.others_best);
        Launch run;
        run.env = {NO_AUDIO};
        run.quit_when_ready = true;
        run.when_ready = [&](pid_t) { dir.write(STATE_FILE, others); };
        const Outcome outcome = run_program(dir, run);
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 0);
        const std::string after = read_file(dir.file(STATE_FILE));
        ASSERT_EQ(after.size(), STATE_SIZE);
        EXPECT_EQ(le32_at(after, HIGH_SCORE_OFFSET), c.kept);
        EXPECT_EQ(le32_at(after, SCORE_OFFSET), 300);
    }
}

// Two copies quitting at the same moment, many times: neither save fails, and the file is
// always one complete saved game.
TEST(SecondCopy, TwoCopiesQuittingAtOnceBothSave)
{
    ScratchDir dir;
    prepare(dir, saved_game(dir, 300, 951));
    Launch run;
    run.env = {NO_AUDIO};
    run.quit_when_ready = true;
    ASSERT_TRUE(run_program(dir, run).exited);
    const std::string state = read_file(dir.file(STATE_FILE)); // as the game writes it back
    ASSERT_EQ(state.size(), STATE_SIZE);
    constexpr int ROUNDS = 25;
    for (int round = 0; round < ROUNDS; round++) {
        SCOPED_TRACE(round);
        const std::vector<Outcome> outcomes = run_programs_together(dir, run, 2);
        for (const Outcome &outcome : outcomes) {
            ASSERT_TRUE(outcome.exited);
            EXPECT_EQ(outcome.status, 0);
            EXPECT_EQ(outcome.error_output, "") << "a save failed";
        }
        ASSERT_TRUE(read_file(dir.file(STATE_FILE)) == state) << "not one complete saved game";
        for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
            EXPECT_NE(entry.path().filename().string().rfind(std::string(STATE_FILE) + ".tmp", 0), 0u)
                << entry.path() << " left";
        }
    }
}

// Where the file system cannot lock (flock fails with ENOLCK), copies quitting at once still
// never leave a short file and keep the highest high score, which each copy loaded afresh. Each
// copy's writes are slowed down (every fsync, every creation of a temporary), the one with the
// highest score's least, so that it is done first and the others' lower scores land after it:
// only a high score read again after the slow steps can keep it.
TEST(SecondCopy, WithoutTheLockCopiesQuittingAtOnceKeepTheHighestScoreAndAWholeFile)
{
    constexpr int DELAY_STEP_MS = 200;
    for (const int count : {2, 4}) {
        SCOPED_TRACE(std::to_string(count) + " copies");
        ScratchDir dir;
        dir.copy_game_data();
        std::vector<std::string> loaded; // copy i's high score is 1000 (i + 1)
        std::string delays;
        for (int i = 0; i < count; i++) {
            loaded.push_back(saved_game(dir, 100 + i, 1000 * (i + 1)));
            delays += (i > 0 ? "," : "") + std::to_string(DELAY_STEP_MS * (count - i));
        }
        const std::string lower = saved_game(dir, 5, 10);
        const std::string path = dir.file(STATE_FILE);
        Launch run;
        run.env = {NO_AUDIO,
                   {"LD_PRELOAD", ORBITSHARD_SAVE_FAULTS_LIBRARY},
                   {"ORBITSHARD_FAULT_FLOCK", "ENOLCK"},
                   {"ORBITSHARD_FAULT_DELAYS_MS", delays}};
        run.quit_when_ready = true;
        run.before_each_start = [&](int i) { dir.write(STATE_FILE, loaded[static_cast<size_t>(i)]); };
        // Once all are up, the file holds a lower high score than any copy's, put in place whole.
        std::atomic<bool> done{false};
        std::atomic<long> shortest{static_cast<long>(STATE_SIZE)};
        std::thread watcher;
        run.when_ready = [&](pid_t) {
            if (watcher.joinable()) {
                return;
            }
            dir.write("lower.dat", lower);
            ASSERT_EQ(rename(dir.file("lower.dat").c_str(), path.c_str()), 0);
            watcher = std::thread([&] {
                while (!done) {
                    struct stat status {};
                    if (stat(path.c_str(), &status) == 0 && status.st_size < shortest) {
                        shortest = status.st_size;
                    }
                    std::this_thread::yield();
                }
            });
        };
        run.time_limit_s = 30;
        const std::vector<Outcome> outcomes = run_programs_together(dir, run, count);
        done = true;
        if (watcher.joinable()) {
            watcher.join();
        }
        const std::string note = "Saving the game without its lock: orbitshard-state.dat.lock: " +
                                 std::string(strerror(ENOLCK)) + "\n";
        for (const Outcome &outcome : outcomes) {
            ASSERT_TRUE(outcome.exited);
            EXPECT_EQ(outcome.status, 0);
            EXPECT_EQ(outcome.error_output, note) << "said, and no save failed";
        }
        EXPECT_EQ(shortest, static_cast<long>(STATE_SIZE)) << "a short file was in place";
        const std::string after = read_file(path);
        ASSERT_EQ(after.size(), STATE_SIZE);
        EXPECT_EQ(le32_at(after, HIGH_SCORE_OFFSET), 1000 * count);
        for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_NE(name.rfind(std::string(STATE_FILE) + ".tmp", 0), 0u) << name << " left";
        }
    }
}

// A copy stopped while it holds the lock (or stuck in a failing disk's sync) holds up another
// copy's quit by about a second at most; that copy then saves without the lock and says so.
TEST(SecondCopy, ACopyHoldingTheLockForEverHoldsUpNoQuit)
{
    ScratchDir dir;
    const std::string game_header = "Orbitshard State File\n";
    prepare(dir, "Saved by hand\n" + saved_game(dir, 300, 951).substr(game_header.size()));
    const std::string lock = dir.file(std::string(STATE_FILE) + ".lock");
    const int holder = open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    Launch run;
    run.env = {NO_AUDIO};
    run.quit_when_ready = true;
    std::chrono::steady_clock::time_point quit;
    run.when_ready = [&](pid_t) { quit = std::chrono::steady_clock::now(); };
    const Outcome outcome = run_program(dir, run);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - quit).count();
    close(holder);
    ASSERT_TRUE(outcome.exited) << "still waiting for the lock at the time limit";
    EXPECT_EQ(outcome.status, 0);
    printf("quit to exit with the lock held elsewhere: %.2f s\n", seconds);
    EXPECT_LT(seconds, 5.0);
    const std::string note = "Saving the game without its lock: orbitshard-state.dat.lock: held by "
                             "another copy of the game\n";
    EXPECT_EQ(outcome.error_output, note);
    EXPECT_NE(outcome.log.find(note), std::string::npos) << outcome.log;
    const std::string after = read_file(dir.file(STATE_FILE));
    EXPECT_EQ(after.substr(0, game_header.size()), game_header) << "saved all the same";
    EXPECT_EQ(le32_at(after, HIGH_SCORE_OFFSET), 951);
}

// --- Odd files at the saved game's and the log's names.

// A FIFO would wait for a writer that never comes; a directory cannot be read. Either way the
// game starts at once and quits in order; the FIFO is then replaced by the saved game, while a
// directory (which a rename cannot replace) stays as it was, the failed save reported.
TEST(OddFiles, AFifoOrADirectoryAtTheSavedGamesNameHoldsNothingUp)
{
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a directory");
        ScratchDir dir;
        dir.copy_game_data();
        const std::string path = dir.file(STATE_FILE);
        if (fifo) {
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        } else {
            dir.write(std::string(STATE_FILE) + "/keep", "mine");
        }
        Launch run;
        run.env = {NO_AUDIO};
        run.quit_when_ready = true;
        run.time_limit_s = 10;
        const Outcome outcome = run_program(dir, run);
        ASSERT_TRUE(outcome.exited) << "start-up did not reach its first frame";
        EXPECT_EQ(outcome.status, 0);
        if (fifo) {
            EXPECT_EQ(read_file(path).size(), STATE_SIZE);
            EXPECT_EQ(outcome.error_output, "");
        } else {
            EXPECT_EQ(read_file(path + "/keep"), "mine");
            const std::string report = std::string(STATE_FILE) + ": " + strerror(EISDIR) + "\n";
            EXPECT_EQ(outcome.error_output, report);
            EXPECT_NE(outcome.log.find("Saving the game failed: " + report), std::string::npos)
                << outcome.log;
        }
    }
}

// The pad mapping file the player names is read by the library at every start of its joystick
// subsystem: a FIFO there held up start-up for good (no window came), a huge file cost every
// search for a pad its reading. Only a regular file of at most 4 MB is left to it; anything else
// is said in the log and not read.
TEST(OddFiles, APadMappingFileThatIsNoSaneFileHoldsNothingUp)
{
    struct Case {
        const char *name;
        std::function<void(const std::string &)> make;
        bool read;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string &path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, false},
        {"a file just over 4 MB",
         [](const std::string &path) {
             std::ofstream(path) << std::string(4 * 1024 * 1024 + 1, '#');
         },
         false},
        {"a small file of mappings", [](const std::string &path) { std::ofstream(path) << "# none\n"; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.copy_game_data();
        const std::string mappings = dir.file("mappings.txt");
        c.make(mappings);
        Launch run;
        run.env = {NO_AUDIO, {"SDL_GAMECONTROLLERCONFIG_FILE", mappings}};
        run.quit_when_ready = true;
        run.time_limit_s = 10;
        const Outcome outcome = run_program(dir, run);
        ASSERT_TRUE(outcome.exited) << "start-up did not reach its first frame";
        EXPECT_EQ(outcome.status, 0);
        const std::string warning = "\nWarning: the pad mapping file " + mappings +
                                    " is not read: it is no regular file of at most 4 MB.\n";
        EXPECT_EQ(outcome.log.find(warning) == std::string::npos, c.read) << outcome.log;
    }
}

// A link at the log's name is not followed: the file it points at is not truncated, and the
// diagnostics go to the standard error stream, as where the log cannot be created.
TEST(OddFiles, TheLogIsNeverWrittenThroughALink)
{
    ScratchDir dir;
    const ScratchDir elsewhere;
    dir.copy_game_data();
    const std::string target = elsewhere.file("precious");
    elsewhere.write("precious", "not the game's");
    ASSERT_EQ(symlink(target.c_str(), dir.file("stderr.txt").c_str()), 0);
    Launch run;
    run.env = {NO_AUDIO};
    run.quit_when_ready = true;
    const Outcome outcome = run_program(dir, run);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(read_file(target), "not the game's");
    EXPECT_NE(outcome.error_output.find(NO_JOYSTICK), std::string::npos) << outcome.error_output;
}

// --- Kills and closed streams.

// Killed without warning, as by a crash or a closed terminal: every message of the start-up is
// already in the log.
TEST(Kills, TheLogIsOnTheDiskWhenTheGameIsKilled)
{
    ScratchDir dir;
    dir.copy_game_data();
    Launch run;
    run.env = {NO_AUDIO};
    run.kill_when_ready = true;
    const Outcome outcome = run_program(dir, run);
    ASSERT_FALSE(outcome.exited);
    const std::string expected = std::string(NO_JOYSTICK) + "Unable to initialize SDL_AUDIO: ";
    EXPECT_EQ(outcome.log.substr(0, expected.size()), expected) << outcome.log;
}

// Started with descriptors 0-2 closed, the game holds them on /dev/null while it runs, so
// nothing it opens later (the log, SDL's sockets, an audio file) can be taken for stderr.
TEST(ClosedStreams, TheGameOpensThemOnTheNullDevice)
{
    if (!std::filesystem::exists("/proc/self/fd/0")) {
        GTEST_SKIP() << "no /proc to see the game's descriptors in";
    }
    ScratchDir dir;
    dir.copy_game_data();
    Launch run;
    run.env = {NO_AUDIO};
    run.close_standard_streams = true;
    run.quit_when_ready = true;
    std::string targets[3];
    run.when_ready = [&](pid_t pid) {
        for (int fd = 0; fd < 3; fd++) {
            std::error_code error;
            const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
            targets[fd] = std::filesystem::read_symlink(link, error).string();
        }
    };
    const Outcome outcome = run_program(dir, run);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0);
    // An emulator registered to be handed the program open (qemu-user in the ARM check) gets the
    // game's own file on the lowest free descriptor before the game runs: that one is no stream
    // the game opened.
    std::error_code error;
    const std::string game = std::filesystem::canonical(run.binary, error).string();
    EXPECT_TRUE(targets[0] == "/dev/null" || targets[0] == game) << targets[0];
    EXPECT_EQ(targets[1], "/dev/null");
    EXPECT_EQ(targets[2], "/dev/null");
    EXPECT_EQ(outcome.log.substr(0, strlen(NO_JOYSTICK)), NO_JOYSTICK) << "the log is its own file";
}

} // namespace
