// test_replays.cpp -- the replays a played game leaves: kept beside the saved game, checked by
// --verify (as claimed, a changed input or score named, a damaged file refused with its reason)
// and watched by --replay with the recorded game's frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/replay.h"
#include "app/replay_file.h"
#include "harness.h"
#include "platform/input.h"
#include "platform/pacing.h"
#include "platform/screen.h"
#include "program_runner.h"
#include "replay.h"
#include "world/world.h"

namespace {

using program_runner::ScratchDir;

const std::string SCRIPTS_DIR = std::string(ORBITSHARD_SOURCE_DIR) + "/tests/replays/";

std::string screen_hash()
{
    uint32_t hash = 2166136261u;
    const auto *pixels = static_cast<const uint8_t *>(screen->pixels);
    const int row_bytes = screen->w * screen->format->BytesPerPixel;
    for (int y = 0; y < screen->h; y++) {
        for (int x = 0; x < row_bytes; x++) {
            hash = (hash ^ pixels[y * screen->pitch + x]) * 16777619u;
        }
    }
    return std::to_string(hash);
}

// The golden replay `name` played in `dir` (its sessions `times` times over, each loading the
// saved game the one before left): the pictures of each stretch of play, in order (or only as
// many empty ones as it had frames, without `pictures`).
std::vector<std::vector<std::string>> play_script(const std::string &name, const ScratchDir &dir,
                                                  int times = 1, bool pictures = true)
{
    std::vector<replay::Session> script;
    std::string error;
    EXPECT_TRUE(replay::parse_script(program_runner::read_file(SCRIPTS_DIR + name + ".script"),
                                     script, error))
        << error;
    std::vector<replay::Session> sessions;
    for (int i = 0; i < times; i++) {
        sessions.insert(sessions.end(), script.begin(), script.end());
    }
    std::vector<std::vector<std::string>> stretches;
    bool in_play = false;
    replay::play(sessions, dir.path(), [&](int, int, bool title) {
        if (!title && !in_play) {
            stretches.emplace_back();
        }
        in_play = !title;
        if (in_play) {
            stretches.back().push_back(pictures ? screen_hash() : "");
        }
    });
    return stretches;
}

struct Verdict {
    VerifyStatus status;
    std::string out;
    std::string err;
};

Verdict verify(const std::string &path)
{
    program_runner::CaughtStream out;
    program_runner::CaughtStream err;
    const VerifyStatus status = verify_replay(path.c_str(), out.stream(), err.stream());
    return Verdict{status, out.text(), err.text()};
}

// One game recorded and kept, shared by the tests that only read it (they copy before they
// change anything): the first golden replay, a new game left and then continued to its end.
class KeptReplays : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new ScratchDir;
        harness::start_afresh();
        stretches_ = new std::vector<std::vector<std::string>>(play_script("first_game", *dir_));
        final_score_ = score;
        final_level_ = level;
        last_ = program_runner::read_file(dir_->file(LAST_REPLAY_NAME));
    }
    static void TearDownTestSuite()
    {
        delete stretches_;
        delete dir_;
    }

    static ScratchDir *dir_;
    static std::vector<std::vector<std::string>> *stretches_;
    static int32_t final_score_;
    static int32_t final_level_;
    static std::string last_;
};

ScratchDir *KeptReplays::dir_;
std::vector<std::vector<std::string>> *KeptReplays::stretches_;
int32_t KeptReplays::final_score_;
int32_t KeptReplays::final_level_;
std::string KeptReplays::last_;

// The offset in a kept replay of its first event of `kind` and `code` (its first byte, which holds
// its kind; the code is its last), that of its code, and that event's frame.
size_t find_event(const std::string &bytes, uint8_t kind, uint8_t code, size_t &code_at,
                  uint32_t &frame)
{
    Replay read{};
    char error[REPLAY_ERROR_SIZE];
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
    if (!read_replay(data, bytes.size(), read, error)) {
        ADD_FAILURE() << error;
        return 0;
    }
    ReplayCursor cursor{0, 1};
    InputEvent event;
    const size_t events_at = static_cast<size_t>(read.events - data);
    for (size_t start = 0; next_replay_event(read, cursor, frame, event); start = cursor.next) {
        if (event.kind == kind && event.code == code) {
            code_at = events_at + cursor.next - 1;
            return events_at + start;
        }
    }
    ADD_FAILURE() << "no such event";
    return 0;
}

} // namespace

TEST_F(KeptReplays, APlayedGameLeavesTheBestAndTheLastReplayAndBothVerify)
{
    // The game was left once and continued: two stretches, the second ending at game over.
    ASSERT_EQ(stretches_->size(), 2u);
    EXPECT_GT(final_score_, 0);
    const std::string expected = "score " + std::to_string(final_score_) + ", level " +
                                 std::to_string(final_level_) + ", " +
                                 std::to_string(stretches_->back().size()) + " frames: as claimed\n";
    for (const char *name : {LAST_REPLAY_NAME, BEST_REPLAY_NAME}) {
        SCOPED_TRACE(name);
        const Verdict verdict = verify(dir_->file(name));
        EXPECT_EQ(verdict.status, REPLAY_AS_CLAIMED) << verdict.out << verdict.err;
        EXPECT_EQ(verdict.out, dir_->file(name) + ": " + expected);
        EXPECT_EQ(verdict.err, "");
    }
    // The second stretch set the high score too, so the best is the same game.
    EXPECT_EQ(program_runner::read_file(dir_->file(BEST_REPLAY_NAME)), last_);
}

TEST_F(KeptReplays, AChangedInputOrClaimedScoreIsNamed)
{
    uint32_t fire_frame = 0;
    size_t fire_code = 0;
    ASSERT_GT(find_event(last_, INPUT_KEY_DOWN, KEY_SPACE, fire_code, fire_frame), 0u);
    const uint32_t digest_frame = (fire_frame + DIGEST_FRAMES - 1) / DIGEST_FRAMES * DIGEST_FRAMES;

    std::string no_shot = last_;
    no_shot[fire_code] = static_cast<char>(KEY_TAB); // a key the play loop ignores
    std::string more_points = last_;
    more_points[REPLAY_SCORE_OFFSET] = static_cast<char>(more_points[REPLAY_SCORE_OFFSET] + 10);
    const struct {
        const char *name;
        std::string bytes;
        std::string ending;
    } cases[] = {
        {"no_shot", no_shot,
         ": the world differs from the recording's at frame " + std::to_string(digest_frame) + "\n"},
        {"more_points", more_points,
         ": the file claims score " + std::to_string(final_score_ + 10) + "\n"},
    };
    const ScratchDir scratch;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scratch.write(c.name, c.bytes);
        const Verdict verdict = verify(scratch.file(c.name));
        EXPECT_EQ(verdict.status, REPLAY_DIFFERS);
        ASSERT_GE(verdict.out.size(), c.ending.size()) << verdict.out;
        EXPECT_EQ(verdict.out.substr(verdict.out.size() - c.ending.size()), c.ending);
    }
}

// A file's picture key is no part of a game: a check plays on as if it were not there, and
// writes no picture where it runs.
TEST_F(KeptReplays, ADesktopKeyInAFileActsOnNothing)
{
    uint32_t fire_frame = 0;
    size_t fire_code = 0;
    ASSERT_GT(find_event(last_, INPUT_KEY_DOWN, KEY_SPACE, fire_code, fire_frame), 0u);
    std::string picture_key = last_;
    picture_key[fire_code] = static_cast<char>(KEY_F12);
    const ScratchDir scratch;
    scratch.write("picture_key", picture_key);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path());
    const Verdict verdict = verify(scratch.file("picture_key"));
    std::filesystem::current_path(here);
    EXPECT_EQ(verdict.status, REPLAY_DIFFERS) << "the shot is missing, as with any other key";
    int pictures = 0;
    for (const auto &entry : std::filesystem::directory_iterator(scratch.path())) {
        pictures += entry.path().extension() == ".bmp" ? 1 : 0;
    }
    EXPECT_EQ(pictures, 0);
}

// Every damaged file is refused with its reason in one line, before anything plays.
TEST_F(KeptReplays, AFileThatIsNoReplayIsRefusedWithItsReason)
{
    const unsigned seed = 40;
    std::mt19937 random(seed);
    std::string noise(3000, '\0');
    for (char &c : noise) {
        c = static_cast<char>(random());
    }
    auto changed = [](std::string bytes, size_t at, uint8_t value) {
        bytes[at] = static_cast<char>(value);
        return bytes;
    };
    constexpr size_t FORMAT_AT = 18;
    constexpr size_t GENERATOR_POSITION_AT = FORMAT_AT + 2 + 4 + 4 * LIBC_RANDOM_WORDS;
    constexpr size_t WORLD_AT = GENERATOR_POSITION_AT + 1;
    constexpr size_t FIRST_ROCK_SIZE_AT = WORLD_AT + offsetof(WorldState, rocks) + 4;
    const std::string wild_banner = changed(last_, WORLD_AT + offsetof(WorldState, banner_text) + 3, 0xff);
    std::string wild_rock = changed(last_, WORLD_AT + offsetof(WorldState, rocks), 1);
    wild_rock = changed(wild_rock, FIRST_ROCK_SIZE_AT, 9);
    uint32_t fire_frame = 0;
    size_t fire_code = 0;
    const size_t fire = find_event(last_, INPUT_KEY_DOWN, KEY_SPACE, fire_code, fire_frame);
    const auto fire_head = static_cast<uint8_t>(last_[fire]);
    const struct {
        const char *name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"empty", "", "not a replay: it does not start as one"},
        {"noise", noise, "not a replay: it does not start as one"},
        {"saved_game", "Orbitshard State File\n2001.12.01e\n", "not a replay: it does not start as one"},
        {"other_format", changed(last_, FORMAT_AT, 2),
         "a replay of format version 2; this game reads version 1"},
        {"other_rules", changed(last_, FORMAT_AT + 1, 9),
         "a replay of rules version 9; this game plays version 1"},
        {"header_cut", last_.substr(0, REPLAY_HEADER_SIZE - 1), "cut short in its header"},
        {"digests_cut", last_.substr(0, last_.size() - 1), "cut short in its events or digests"},
        {"longer", last_ + '\0', "it goes on past its events and digests"},
        {"generator", changed(last_, GENERATOR_POSITION_AT, LIBC_RANDOM_WORDS),
         "the generator's position is out of range"},
        {"wild_rock", wild_rock, "the starting world holds a value no game leaves"},
        {"wild_banner", wild_banner, "the starting world holds a value no game leaves"},
        {"unknown_kind", changed(last_, fire, static_cast<uint8_t>((fire_head & 0xf8) | 7)),
         "an event no game takes at frame " + std::to_string(fire_frame)},
        {"window_key",
         changed(changed(last_, fire, static_cast<uint8_t>(fire_head | 1 << 3)), fire_code, KEY_RETURN),
         "an event no game takes at frame " + std::to_string(fire_frame)},
    };
    const ScratchDir scratch;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scratch.write(c.name, c.bytes);
        const Verdict verdict = verify(scratch.file(c.name));
        EXPECT_EQ(verdict.status, REPLAY_UNREADABLE);
        EXPECT_EQ(verdict.out, "");
        EXPECT_EQ(verdict.err, "orbitshard: " + scratch.file(c.name) + ": " + c.reason + "\n");
    }
    EXPECT_EQ(verify(scratch.path()).err, "orbitshard: " + scratch.path() + ": not a regular file\n");
    EXPECT_EQ(verify(scratch.file("missing")).err,
              "orbitshard: " + scratch.file("missing") + ": No such file or directory\n");
    scratch.write("huge", last_ + std::string(REPLAY_SIZE_MAX, '\0'));
    EXPECT_EQ(verify(scratch.file("huge")).err,
              "orbitshard: " + scratch.file("huge") + ": larger than any replay\n");

    // Cut anywhere, a replay is refused.
    const auto *bytes = reinterpret_cast<const uint8_t *>(last_.data());
    for (size_t size = 0; size < last_.size(); size++) {
        Replay read{};
        char error[REPLAY_ERROR_SIZE];
        ASSERT_FALSE(read_replay(bytes, size, read, error)) << "cut at " << size;
    }
}

// A best replay stands until a game beats both it and the high score it began with; the last is
// always the game just played.
TEST_F(KeptReplays, TheBestReplayIsReplacedOnlyByAGameThatBeatsIt)
{
    auto claiming = [](int32_t points) {
        std::string bytes = last_;
        for (int i = 0; i < 4; i++) {
            bytes[REPLAY_SCORE_OFFSET + i] = static_cast<char>((static_cast<uint32_t>(points) >> (8 * i)) & 0xff);
        }
        return bytes;
    };
    const struct {
        const char *name;
        int32_t planted_score;
        bool replaced;
    } cases[] = {
        {"a_worse_best", 10, true},
        {"a_better_best", 999999, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir scratch;
        const std::string planted = claiming(c.planted_score);
        scratch.write(BEST_REPLAY_NAME, planted);
        harness::start_afresh();
        play_script("first_game", scratch, 1, false);
        const std::string last = program_runner::read_file(scratch.file(LAST_REPLAY_NAME));
        EXPECT_TRUE(program_runner::read_file(scratch.file(BEST_REPLAY_NAME)) == (c.replaced ? last : planted));
    }

    // The same game again, after the saved game of the first: it only equals the high score, so
    // the best stays the first run's game (which began with another high score).
    const ScratchDir twice;
    harness::start_afresh();
    play_script("first_game", twice, 2, false);
    const std::string best = program_runner::read_file(twice.file(BEST_REPLAY_NAME));
    EXPECT_TRUE(best == last_);
    EXPECT_FALSE(best == program_runner::read_file(twice.file(LAST_REPLAY_NAME)));
}

// The replay kept from the same script on the machine that recorded it (x86-64) is the same file
// byte for byte, and verifies: run on another machine (armel under emulation), this is a replay
// from one machine checked on another. After a meant change of the rules it is made again by
// ORBITSHARD_KEPT_REPLAY_OUT=$PWD/tests/replays/first_game.last.replay and this test.
TEST_F(KeptReplays, AReplayKeptOnAnotherMachineIsTheSameAndVerifies)
{
    const std::string kept = SCRIPTS_DIR + "first_game.last.replay";
    if (const char *out = getenv("ORBITSHARD_KEPT_REPLAY_OUT")) {
        FILE *file = fopen(out, "wb");
        ASSERT_NE(file, nullptr) << out;
        EXPECT_EQ(fwrite(last_.data(), 1, last_.size(), file), last_.size());
        EXPECT_EQ(fclose(file), 0);
    }
    EXPECT_EQ(program_runner::read_file(kept), last_);
    const Verdict verdict = verify(kept);
    EXPECT_EQ(verdict.status, REPLAY_AS_CLAIMED) << verdict.out << verdict.err;
    EXPECT_EQ(verdict.out, kept + ": score 3914, level 4, 455 frames: as claimed\n");
}

// --replay shows the recorded frames at the recorded pace; F runs four frames a pace, Escape
// stops.
TEST_F(KeptReplays, WatchingShowsTheRecordedGame)
{
    const std::vector<std::string> &recorded = stretches_->back();
    auto watch = [](std::vector<std::string> &pictures) {
        harness::on_flip = [&pictures](int) { pictures.push_back(screen_hash()); };
        program_runner::CaughtStream err;
        const int status = watch_replay(dir_->file(LAST_REPLAY_NAME).c_str(), err.stream());
        EXPECT_EQ(err.text(), "");
        harness::on_flip = nullptr;
        return status;
    };
    harness::reset();
    harness::open_screen(16);
    std::vector<std::string> shown;
    EXPECT_EQ(watch(shown), 0);
    EXPECT_EQ(shown, recorded);
    EXPECT_EQ(harness::delays.size(), recorded.size());

    harness::reset();
    harness::at_frame(1, harness::key_down(KEY_F));
    harness::at_frame(401, harness::key_down(KEY_ESCAPE));
    shown.clear();
    EXPECT_EQ(watch(shown), 0);
    EXPECT_EQ(shown, std::vector<std::string>(recorded.begin(), recorded.begin() + 401));
    EXPECT_EQ(harness::delays.size(), 100u);
    EXPECT_EQ(frames_per_pace(), 1);
}

// The program's --verify: the line on the standard output and the status.
TEST_F(KeptReplays, TheProgramVerifiesAReplay)
{
    const ScratchDir scratch;
    scratch.write("game.replay", last_);
    scratch.write("damaged.replay", last_.substr(0, 100));
    program_runner::Launch run;
    run.args = {"--verify", "game.replay"};
    const program_runner::Outcome good = program_runner::run_program(scratch, run);
    EXPECT_TRUE(good.exited);
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.output, "game.replay: score " + std::to_string(final_score_) + ", level " +
                               std::to_string(final_level_) + ", " +
                               std::to_string(stretches_->back().size()) + " frames: as claimed\n");
    run.args = {"--verify", "damaged.replay"};
    const program_runner::Outcome bad = program_runner::run_program(scratch, run);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.error_output, "orbitshard: damaged.replay: cut short in its header\n");
    EXPECT_FALSE(program_runner::file_exists(scratch.file("stderr.txt")));
}

// An event's frame is kept exactly at every distance from the last one: in its first byte, and
// past that in a count that follows.
TEST(ReplayEvents, EveryDistanceFromTheLastEventIsKept)
{
    const InputEvent press = harness::key_down(KEY_RETURN);
    const struct {
        uint32_t distance;
        size_t size;
    } cases[] = {{0, 2},   {1, 2},   {14, 2},  {15, 3},  {16, 3},  {142, 3},
                 {143, 4}, {16383 + 15, 4}, {16384 + 15, 5}, {UINT32_MAX - 1, 7}};
    for (const auto &c : cases) {
        const uint32_t distance = c.distance;
        SCOPED_TRACE(distance);
        uint8_t bytes[REPLAY_EVENT_SIZE_MAX];
        const size_t size = encode_replay_event(1 + distance, 1, press, bytes);
        Replay replay{};
        replay.events = bytes;
        replay.event_bytes = size;
        ReplayCursor cursor{0, 1};
        uint32_t frame = 0;
        InputEvent event{};
        ASSERT_TRUE(next_replay_event(replay, cursor, frame, event));
        EXPECT_EQ(frame, 1 + distance);
        EXPECT_EQ(event.kind, press.kind);
        EXPECT_EQ(event.code, press.code);
        EXPECT_EQ(cursor.next, size);
        EXPECT_EQ(size, c.size);
    }
}
