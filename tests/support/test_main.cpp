// test_main.cpp -- the test binary's start: its environment before SDL or any test can read it.
#include <gtest/gtest.h>

#include "environment.h"
#include "harness.h"

namespace {

// Every test starts as it would in a process of its own, whatever ran before it.
class FreshStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { harness::start_afresh(); }
};

} // namespace

int main(int argc, char **argv)
{
    enter_test_environment();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return RUN_ALL_TESTS();
}
