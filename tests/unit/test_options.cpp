// test_options.cpp -- the command line: what each option asks, what it prints where, and that
// words which are no options change nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "program_runner.h"

namespace {

struct Read {
    CommandLine line;
    std::string out;
    std::string err;
};

// Reads `words` as the arguments after the program's name, catching both streams in files of
// a scratch directory.
Read read_words(std::vector<const char *> words)
{
    words.insert(words.begin(), "orbitshard");
    const program_runner::ScratchDir scratch;
    const std::string out_path = scratch.file("out");
    const std::string err_path = scratch.file("err");
    FILE *out = fopen(out_path.c_str(), "wb");
    FILE *err = fopen(err_path.c_str(), "wb");
    if (out == nullptr || err == nullptr) {
        ADD_FAILURE() << "cannot write in " << scratch.path();
        return {};
    }
    Read read{read_command_line(static_cast<int>(words.size()), words.data(), out, err), "", ""};
    fclose(out);
    fclose(err);
    read.out = program_runner::read_file(out_path);
    read.err = program_runner::read_file(err_path);
    return read;
}

const char USAGE[] = "Usage: orbitshard [--window] [--replay FILE]\n"
                     "       orbitshard --verify FILE\n"
                     "       orbitshard --help | --version\n";

} // namespace

TEST(CommandLine, WordsThatAreNoOptionsPlayFullScreenAndPrintNothing)
{
    const std::vector<std::vector<const char *>> cases = {
        {}, {"x", "12", ""}, {"-"}, {"--", "--help", "-f"}, {"--", "--window"}};
    for (const auto &words : cases) {
        SCOPED_TRACE(words.size());
        const Read read = read_words(words);
        EXPECT_TRUE(read.line.play);
        EXPECT_FALSE(read.line.in_window);
        EXPECT_EQ(read.out + read.err, "");
    }
}

TEST(CommandLine, WindowAskedForAnywhereBeforeTheEndOfOptions)
{
    for (const auto &words : std::vector<std::vector<const char *>>{
             {"--window"}, {"x", "--window"}, {"--window", "--window", "--", "y"}}) {
        const Read read = read_words(words);
        EXPECT_TRUE(read.line.play);
        EXPECT_TRUE(read.line.in_window);
        EXPECT_EQ(read.out + read.err, "");
    }
}

// Each ends the program at once: help and version on the standard output with status 0, any
// other option named on the standard error with the usage and status 2. The first one decides.
TEST(CommandLine, HelpVersionAndUnknownOptionsEndAtOnce)
{
    const struct {
        std::vector<const char *> words;
        int status;
        std::string out_start; // the whole of it for all but the help
        std::string err;
    } cases[] = {
        {{"--version"}, 0, "orbitshard " ORBITSHARD_TEST_VERSION "\n", ""},
        {{"--window", "--version", "--bogus"}, 0, "orbitshard " ORBITSHARD_TEST_VERSION "\n", ""},
        {{"--help"}, 0, USAGE, ""},
        {{"x", "--help", "--version"}, 0, USAGE, ""},
        {{"--bogus"}, 2, "", std::string("orbitshard: unknown option --bogus\n") + USAGE},
        {{"--window", "-f", "--help"}, 2, "", std::string("orbitshard: unknown option -f\n") + USAGE},
        {{"--windows"}, 2, "", std::string("orbitshard: unknown option --windows\n") + USAGE},
        {{"--replay"}, 2, "", std::string("orbitshard: --replay needs the replay's file\n") + USAGE},
        {{"--window", "--verify"}, 2, "",
         std::string("orbitshard: --verify needs the replay's file\n") + USAGE},
        {{"--replay", "a", "--verify", "b"}, 2, "",
         std::string("orbitshard: --replay and --verify: a replay is watched or verified, not "
                     "both\n") + USAGE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words[0]);
        const Read read = read_words(c.words);
        EXPECT_FALSE(read.line.play);
        EXPECT_EQ(read.line.exit_status, c.status);
        EXPECT_EQ(read.err, c.err);
        if (c.out_start == USAGE) {
            EXPECT_EQ(read.out.substr(0, c.out_start.size()), c.out_start);
        } else {
            EXPECT_EQ(read.out, c.out_start);
        }
    }
}

// The word after --replay or --verify is its file, even one that looks like an option.
TEST(CommandLine, AReplayIsWatchedOrVerifiedFromTheWordAfterItsOption)
{
    const struct {
        std::vector<const char *> words;
        const char *watch;
        const char *verify;
        bool in_window;
    } cases[] = {
        {{"--replay", "best.replay"}, "best.replay", nullptr, false},
        {{"--window", "--replay", "--help"}, "--help", nullptr, true},
        {{"--verify", "-", "x"}, nullptr, "-", false},
        {{"--replay", "a", "--replay", "b"}, "b", nullptr, false},
        {{"--", "--verify", "x"}, nullptr, nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.back());
        const Read read = read_words(c.words);
        EXPECT_TRUE(read.line.play);
        EXPECT_EQ(read.line.in_window, c.in_window);
        EXPECT_STREQ(read.line.watch_path, c.watch);
        EXPECT_STREQ(read.line.verify_path, c.verify);
        EXPECT_EQ(read.out + read.err, "");
    }
}

// The help names every option and every key the game answers to.
TEST(CommandLine, HelpNamesTheOptionsAndTheControls)
{
    const std::string help = read_words({"--help"}).out;
    for (const char *name : {"--window", "--help", "--version", "Space", "Escape", "Left", "Right",
                             "Up", "Shift", "Alt+Enter", "\n  A ", "\n  X ", "stderr.txt",
                             "orbitshard-state.dat", "--replay FILE", "--verify FILE",
                             "orbitshard-last.replay", "orbitshard-best.replay"}) {
        EXPECT_NE(help.find(name), std::string::npos) << name << " is missing from:\n" << help;
    }
}
