// test_golden_replay.cpp -- the recorded replays played again: every frame's picture, rand() count
// and mixer calls and every saved game must be exactly as recorded in tests/replays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"
#include "replay.h"

namespace {

const char *const REPLAYS[] = {"first_game", "saved_and_continued"};

std::string replay_file(const std::string &name, const char *extension)
{
    return std::string(ORBITSHARD_SOURCE_DIR) + "/tests/replays/" + name + extension;
}

TEST(GoldenReplay, EveryFrameAndSavedGameIsAsRecorded)
{
    for (const char *name : REPLAYS) {
        SCOPED_TRACE(name);
        std::vector<replay::Session> sessions;
        std::string error;
        ASSERT_TRUE(replay::parse_script(
            program_runner::read_file(replay_file(name, ".script")), sessions, error))
            << error;
        const std::vector<std::string> golden =
            replay::split_lines(program_runner::read_file(replay_file(name, ".golden")));
        ASSERT_FALSE(golden.empty());
        const program_runner::ScratchDir scratch;
        EXPECT_EQ(replay::first_difference(golden, replay::play(sessions, scratch.path())), "")
            << "re-record with `cmake --build build --target record-replays` only when the "
               "change of behaviour is meant";
    }
}

TEST(GoldenReplay, AFailureNamesTheFirstFrameThatDiffers)
{
    const std::vector<std::string> golden = {"1:1 aa 0 -", "1:2 bb 3 play:SHOT", "1:3 cc 0 -"};
    struct Case {
        std::vector<std::string> actual;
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
        EXPECT_EQ(found.empty(), *c.starts_with == '\0') << found;
    }
}

} // namespace
