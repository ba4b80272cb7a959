// picture.cpp -- assertions comparing test screens, and the all-pixel-sizes fixture.
#include "picture.h"

#include "base/screen_size.h"

namespace picture {

::testing::AssertionResult shows(const TestScreen &screen, int x0, int y0,
                                 const std::vector<std::string> &rows, const Legend &legend)
{
    const int h = static_cast<int>(rows.size());
    // The first row alone sets the width, so rows of a picture have to be equally long. Two rows
    // of "abc" give w = 3, h = 2; no rows give a 0 by 0 rectangle.
    const int w = h == 0 ? 0 : static_cast<int>(rows[0].size());
    std::string expected;
    for (const std::string &row : rows) {
        expected += row + '\n';
    }
    const std::string actual = screen.text(x0, y0, w, h, legend);
    // The picture is checked before strays and guard bytes, so a wrong drawing is reported with
    // both texts to compare.
    if (actual != expected) {
        return ::testing::AssertionFailure() << "at (" << x0 << ", " << y0 << ") expected\n"
                                             << expected << "but the screen shows\n" << actual;
    }
    const int stray = screen.touched_outside(x0, y0, w, h);
    if (stray != 0) {
        return ::testing::AssertionFailure() << stray << " pixels stored outside the picture";
    }
    if (!screen.guard_intact()) {
        return ::testing::AssertionFailure() << "a store landed outside the play field";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult untouched(const TestScreen &screen)
{
    // An empty picture covers no pixel, which leaves shows() to look for stored pixels and damaged
    // guard bytes.
    return shows(screen, 0, 0, {}, {});
}

::testing::AssertionResult same_pixels(const TestScreen &a, const TestScreen &b)
{
    int differ = 0;
    int first_x = -1;
    int first_y = -1;
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            if (a.read(x, y) != b.read(x, y)) {
                // Rows are scanned from the top and each from the left, so this keeps the topmost
                // difference, leftmost in its row.
                if (differ == 0) {
                    first_x = x;
                    first_y = y;
                }
                differ++;
            }
        }
    }
    if (differ != 0) {
        return ::testing::AssertionFailure() << differ << " pixels differ, the first at ("
                                             << first_x << ", " << first_y << ")";
    }
    if (!a.guard_intact() || !b.guard_intact()) {
        return ::testing::AssertionFailure() << "a store landed outside the play field";
    }
    return ::testing::AssertionSuccess();
}

std::vector<int> all_depths()
{
    return {8, 16, 24, 32};
}

std::string depth_name(const ::testing::TestParamInfo<int> &info)
{
    // GoogleTest allows letters, digits and underscores in parameter names; 16 becomes "bpp16".
    return "bpp" + std::to_string(info.param);
}

void ScreenTest::SetUp()
{
    // Each test gets its own screen, so no pixels carry over from the test before.
    view_ = std::make_unique<TestScreen>(GetParam());
    view_->make_current();
}

void ScreenTest::TearDown()
{
    view_.reset();
}

} // namespace picture
