// test_missing_data.cpp -- the real program started where there is no data folder: the terminal
// says so and where it looked, the log keeps its own message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_runner.h"

using namespace program_runner;

TEST(MissingData, TerminalNamesTheMissingFolderAndTheLogKeepsItsMessage)
{
    const struct {
        const char *name;
        bool data_is_a_file;
    } cases[] = {{"no data at all", false}, {"a file named data", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        if (c.data_is_a_file) {
            dir.write("data", "not a folder");
        }
        const Outcome outcome = run_program(dir, Launch{});
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.log.find(std::string("\nError: I could not open the background image:\n./") +
                                   BACKGROUND_FILE + "\n"),
                  std::string::npos)
            << outcome.log;
        EXPECT_EQ(outcome.error_output,
                  "orbitshard: could not start: the data folder is missing; it was looked for at " +
                      std::filesystem::canonical(dir.path()).string() + "/data\n");
    }
}
