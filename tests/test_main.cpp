// test_main.cpp -- the test binary's start: its environment before SDL or any test can read it.
#include <gtest/gtest.h>

#include "environment.h"

int main(int argc, char **argv)
{
    enter_test_environment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
