// test_main.cpp -- the test binary's start: its environment before SDL or any test can read it.
#include <gtest/gtest.h>

#include <string>

#include "environment.h"
#include "harness.h"
#ifdef __EMSCRIPTEN__
#include "not_under_node.h"
#else
#include "compat_library.h"
#endif

namespace {

// Why the test cannot run with the SDL linked here, or nullptr.
const char *cannot_run_here(const std::string &name)
{
#ifdef __EMSCRIPTEN__
    return not_under_node(name.c_str());
#else
    return linked_to_classic_sdl() ? compat_library_only(name.c_str()) : nullptr;
#endif
}

#ifdef __EMSCRIPTEN__
const char *const CANNOT_RUN_HERE = "not under node: ";
#else
const char *const CANNOT_RUN_HERE = "needs the SDL 1.2 compatibility library: ";
#endif

// Every test starts as it would in a process of its own, whatever ran before it; one that leaves
// the process's environment, directory or umask changed fails, and its change is undone.
class FreshStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &test) override
    {
        harness::start_afresh();
        before_ = ProcessState::now();
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
        if (const char *reason = cannot_run_here(name)) {
            // Recorded before the test is made, the skip keeps it from running at all.
            GTEST_SKIP() << CANNOT_RUN_HERE << reason;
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
#ifndef __EMSCRIPTEN__
    linked_to_classic_sdl(); // before any test stands in for the library's version
#endif
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return RUN_ALL_TESTS();
}
