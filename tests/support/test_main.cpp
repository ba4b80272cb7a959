// test_main.cpp -- the test binary's start: its environment before SDL or any test can read it.
#include <gtest/gtest.h>

#include <string>

#include "compat_library.h"
#include "environment.h"
#include "harness.h"

namespace {

// Every test starts as it would in a process of its own, whatever ran before it; one that leaves
// the process's environment, directory or umask changed fails, and its change is undone.
class FreshStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &test) override
    {
        harness::start_afresh();
        before_ = ProcessState::now();
        if (linked_to_classic_sdl()) {
            const std::string name = std::string(test.test_suite_name()) + "." + test.name();
            if (const char *reason = compat_library_only(name.c_str())) {
                // Recorded before the test is made, the skip keeps it from running at all.
                GTEST_SKIP() << "needs the SDL 1.2 compatibility library: " << reason;
            }
        }
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const std::string changes = ProcessState::now().changes_since(before_);
        if (!changes.empty()) {
            ADD_FAILURE() << "the test left the process changed:\n" << changes;
            before_.restore();
        }
    }

    ProcessState before_;
};

} // namespace

int main(int argc, char **argv)
{
    enter_test_environment();
    ::testing::InitGoogleTest(&argc, argv);
    linked_to_classic_sdl(); // before any test stands in for the library's version
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return RUN_ALL_TESTS();
}
