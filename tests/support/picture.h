// picture.h -- assertions on test screens for the drawing code, and the fixture that runs a
// drawing test at every pixel size.
#ifndef ORBITSHARD_TEST_PICTURE_H
#define ORBITSHARD_TEST_PICTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "guarded_screen.h"

namespace picture {

// Compares the rectangle at (x0, y0) covered by `rows` with them, and requires every other
// pixel to be untouched and the guard bytes intact.
::testing::AssertionResult shows(const TestScreen &screen, int x0, int y0,
                                 const std::vector<std::string> &rows, const Legend &legend);

// True when no pixel of the play field was stored and the guard bytes are intact.
::testing::AssertionResult untouched(const TestScreen &screen);

// Pixel-for-pixel equality of two screens of one pixel size.
::testing::AssertionResult same_pixels(const TestScreen &a, const TestScreen &b);

// The pixel sizes every drawing test runs at, and a test name for each.
std::vector<int> all_depths();
std::string depth_name(const ::testing::TestParamInfo<int> &info);

// A test over one pixel size, drawing into a fresh screen of that size made the current one.
class ScreenTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override;
    void TearDown() override;
    TestScreen &view() { return *view_; }

private:
    std::unique_ptr<TestScreen> view_;
};

} // namespace picture

#endif
