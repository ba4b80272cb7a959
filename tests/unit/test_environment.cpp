// test_environment.cpp -- what keeps the tests of one process apart: a scoped variable comes back
// as it was, and the check after every test names each change it left and undoes it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "environment.h"
#include "program_runner.h"

namespace {

// Changes the environment, directory and umask of the running test process itself and checks that
// each comes back. Both tests share this one variable and leave it unset, which the second relies
// on: its expected report has no earlier value for it.
const char VARIABLE[] = "ORBITSHARD_TEST_SCOPED";

std::string value_now()
{
    // The marker keeps an unset variable apart from one set to the empty string.
    const char *value = getenv(VARIABLE);
    return value != nullptr ? value : "(unset)";
}

TEST(ScopedEnv, PutsBackWhatWasThereUnsetIncluded)
{
    const struct {
        const char *before; // nullptr: unset
        const char *during;
    } cases[] = {{nullptr, "set"}, {"old", "new"}, {"old", nullptr}, {nullptr, nullptr}, {"", "x"}};
    for (const auto &c : cases) {
        if (c.before != nullptr) {
            setenv(VARIABLE, c.before, 1);
        } else {
            unsetenv(VARIABLE);
        }
        // A copy, because later changes to the environment may invalidate the pointer getenv
        // returned.
        const std::string before = value_now();
        {
            const ScopedEnv scoped(VARIABLE, c.during);
            EXPECT_EQ(value_now(), c.during != nullptr ? c.during : "(unset)");
        }
        EXPECT_EQ(value_now(), before);
    }
    unsetenv(VARIABLE);
}

TEST(ProcessState, NamesEveryChangeAndPutsTheProcessBack)
{
    const program_runner::ScratchDir elsewhere;
    const ProcessState before = ProcessState::now();
    ASSERT_STREQ(getenv("SDL_VIDEODRIVER"), "dummy");
    setenv(VARIABLE, "added", 1);
    setenv("SDL_VIDEODRIVER", "changed", 1);
    ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
    // The umask can only be read by setting it, so this call fetches the old one and the next sets
    // a value sure to differ.
    const mode_t mask = umask(0);
    umask(mask == 077 ? 022 : 077);

    const std::string directory = std::filesystem::current_path().string();
    char masks[32];
    snprintf(masks, sizeof masks, "  umask %03o, was %03o\n", mask == 077 ? 022u : 077u,
             static_cast<unsigned>(mask));
    // A changed variable gives two lines, its old value among the "was" lines and its new one
    // among the "now" lines.
    EXPECT_EQ(ProcessState::now().changes_since(before),
              std::string("  was SDL_VIDEODRIVER=dummy\n") + "  now " + VARIABLE + "=added\n" +
                  "  now SDL_VIDEODRIVER=changed\n" + "  in " + directory + ", was in " +
                  before.directory + "\n" + masks);

    before.restore();
    EXPECT_EQ(ProcessState::now().changes_since(before), "");
    EXPECT_STREQ(getenv("SDL_VIDEODRIVER"), "dummy");
    EXPECT_EQ(getenv(VARIABLE), nullptr);
}

} // namespace
