// test_golden_replay.cpp -- the recorded replays played again: every frame's picture, rand() count
// and mixer calls and every saved game must be exactly as recorded in tests/replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "program_runner.h"
#include "replay.h"

namespace {

namespace fs = std::filesystem;

// Pairs each script with the recording of the same stem, parses it into sessions, plays those in a
// scratch directory and compares the resulting trace with the recorded lines. The remaining tests
// check the helpers this rests on: the pairing in replays_in, the digests that play fills beside
// the trace, and the text of first_difference. An empty text from first_difference means that
// nothing differs.
const fs::path REPLAYS_DIR = fs::path(ORBITSHARD_SOURCE_DIR) / "tests" / "replays";
const char RECORD_HINT[] = "re-record with `cmake --build build --target record-replays` only "
                           "when the change of behaviour is meant";

// The replays in `dir`, by name: each .script with its .golden. A file without its partner is
// named in `unpaired` instead, so that a new script never recorded fails rather than passes.
std::set<std::string> replays_in(const fs::path &dir, std::vector<std::string> &unpaired)
{
    std::set<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
        const fs::path &path = entry.path();
        const bool script = path.extension() == ".script";
        // Files of other kinds are passed over, so notes may lie in the directory without being
        // reported.
        if (!script && path.extension() != ".golden") {
            continue;
        }
        const std::string name = path.stem().string();
        const fs::path partner = dir / (name + (script ? ".golden" : ".script"));
        if (fs::exists(partner)) {
            // A complete pair is met twice, once from each file, and the set keeps one name. It
            // also fixes the order of play, which directory iteration leaves unspecified.
            names.insert(name);
        } else {
            unpaired.push_back(path.filename().string() + " has no " + partner.filename().string());
        }
    }
    return names;
}

TEST(GoldenReplay, EveryFrameAndSavedGameIsAsRecorded)
{
    std::vector<std::string> unpaired;
    const std::set<std::string> names = replays_in(REPLAYS_DIR, unpaired);
    EXPECT_EQ(unpaired, std::vector<std::string>{}) << "in " << REPLAYS_DIR << ": " << RECORD_HINT;
    ASSERT_FALSE(names.empty()) << "no replay in " << REPLAYS_DIR;
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        std::vector<replay::Session> sessions;
        std::string error;
        ASSERT_TRUE(replay::parse_script(
            program_runner::read_file((REPLAYS_DIR / (name + ".script")).string()), sessions, error))
            << error;
        const std::vector<std::string> golden =
            replay::split_lines(program_runner::read_file((REPLAYS_DIR / (name + ".golden")).string()));
        ASSERT_FALSE(golden.empty());
        const program_runner::ScratchDir scratch;
        std::vector<std::string> digests;
        const std::vector<std::string> trace =
            replay::play(sessions, scratch.path(), nullptr, &digests);
        EXPECT_EQ(replay::first_difference(golden, trace, digests), "") << RECORD_HINT;
    }
}

TEST(GoldenReplay, AScriptWithoutItsRecordingOrARecordingWithoutItsScriptIsNamed)
{
    const program_runner::ScratchDir dir;
    for (const char *file : {"both.script", "both.golden", "new.script", "stale.golden", "notes.txt"}) {
        dir.write(file, "");
    }
    std::vector<std::string> unpaired;
    EXPECT_EQ(replays_in(dir.path(), unpaired), std::set<std::string>{"both"});
    // The messages come in directory order, so they are sorted before being compared.
    std::sort(unpaired.begin(), unpaired.end());
    EXPECT_EQ(unpaired, (std::vector<std::string>{"new.script has no new.golden",
                                                  "stale.golden has no stale.script"}));
}

TEST(GoldenReplay, TheTraceSaysTheWorldWheneverItChanges)
{
    std::vector<replay::Session> sessions;
    std::string error;
    ASSERT_TRUE(replay::parse_script("session 7\n3 key_down space\n9 key_down escape\n"
                                     "12 key_down escape\n",
                                     sessions, error))
        << error;
    const program_runner::ScratchDir scratch;
    std::vector<std::string> digests;
    const std::vector<std::string> trace = replay::play(sessions, scratch.path(), nullptr, &digests);
    ASSERT_EQ(digests.size(), trace.size());
    std::vector<std::string> worlds;
    for (size_t i = 0; i < trace.size(); i++) {
        const size_t at = trace[i].find(" world ");
        if (at != std::string::npos) {
            worlds.push_back(trace[i].substr(at + 7));
            EXPECT_EQ(digests[i], worlds.back()) << trace[i];
            ASSERT_GT(i, 0u);
            EXPECT_EQ(trace[i - 1].substr(0, at), trace[i].substr(0, at)) << "after its frame";
        }
    }
    // Worked out from the rules: the title's cleared world, then a new game with three ships at
    // level 1 and two rocks, the ship at rest in the middle of the screen, which stays so until
    // the game is left (a ship at rest does not move, and no rock reaches it in 9 frames).
    ASSERT_GE(worlds.size(), 2u);
    EXPECT_EQ(worlds[1], "score 0, lives 3, level 1, 2 rocks, ship at 160,120");
    for (size_t i = 1; i < worlds.size(); i++) {
        EXPECT_NE(worlds[i], worlds[i - 1]) << "a world line repeats the one before";
    }
    EXPECT_NE(trace.back().find(":saved "), std::string::npos) << trace.back();
    EXPECT_EQ(digests.back(), "") << "a saved game's line has no world";
}

TEST(GoldenReplay, AFailureNamesTheFirstFrameThatDiffers)
{
    const std::vector<std::string> golden = {"1:1 aa 0 -", "1:2 bb 3 play:SHOT", "1:3 cc 0 -"};
    struct Case {
        std::vector<std::string> actual;
        // Only the beginning of the expected message; an empty string stands for no difference.
        const char *starts_with;
    } cases[] = {
        {golden, ""},
        {{"1:1 aa 0 -", "1:2 bb 4 play:SHOT", "1:3 dd 0 -"}, "frame 1:2 differs"},
        {{"1:1 aa 0 -"}, "the replay ended before frame 1:2"},
        {{"1:1 aa 0 -", "1:2 bb 3 play:SHOT", "1:3 cc 0 -", "1:4 ee 0 -"},
         "the replay went on past its end: 1:4"},
    };
    for (const Case &c : cases) {
        const std::string found = replay::first_difference(golden, c.actual);
        EXPECT_EQ(found.substr(0, std::string(c.starts_with).size()), c.starts_with) << found;
        // The prefix check compares nothing when starts_with is empty, so it would accept any
        // message there. This one demands an empty message in exactly that case.
        EXPECT_EQ(found.empty(), *c.starts_with == '\0') << found;
    }

    const std::vector<std::string> worlds = {"world 1", "world 2", "world 3"};
    // The actual trace differs at its second line and is also one line short: the differing line
    // is what gets reported. Frame 1:2 has index 1, so the world before is worlds[0] and the world
    // then is worlds[1].
    EXPECT_EQ(replay::first_difference(golden, {"1:1 aa 0 -", "1:2 bb 4 play:SHOT"}, worlds),
              "frame 1:2 differs\n  expected: 1:2 bb 3 play:SHOT\n  actual:   1:2 bb 4 play:SHOT"
              "\n  world before: world 1\n  world then:   world 2");
}

} // namespace
