// test_integer_rows.cpp -- the integer rows of a sloped line against its single-precision steps:
// the rounding to 24 bits, every slope a line on the screen can have from sampled ends, and (when
// asked for, as it takes minutes) every line on the screen at every column.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "base/screen_size.h"
#include "gfx/integer_rows.h"

namespace {

constexpr int32_t LAST_X = SCREEN_WIDTH - 1;
constexpr int32_t LAST_Y = SCREEN_HEIGHT - 1;
// Set to run the test of every line.
const char EXHAUSTIVE_VARIABLE[] = "ORBITSHARD_EXHAUSTIVE_ROWS";

// The rows of the line from (x1, y1) to (x1 + dx, y1 + dy), dx != 0, at every column from the
// first end to the far one, as the float steps give them, written independently of the game's
// code; then the integer rows at the same columns. The number of columns that differ.
struct Slope {
    int32_t dx, dy;
    float m;
    float products[SCREEN_WIDTH]; // fl(m * x) for every column x

    Slope(int32_t run, int32_t rise) : dx(run), dy(rise)
    {
        m = static_cast<float>(dy) / static_cast<float>(dx);
        for (int32_t x = 0; x < SCREEN_WIDTH; x++) {
            products[x] = m * static_cast<float>(x);
        }
    }

    int differences(int32_t x1, int32_t y1) const
    {
        const int32_t x2 = x1 + dx;
        const float b = static_cast<float>(y1) - products[x1];
        integer_rows::Line line = integer_rows::start_line(x1, y1, x2, y1 + dy);
        int wrong = integer_rows::first_row(line) != static_cast<int32_t>(b + products[x1]);
        const int32_t step = dx > 0 ? 1 : -1;
        for (int32_t x = x1 + step;; x += step) {
            wrong += integer_rows::next_row(line) != static_cast<int32_t>(b + products[x]);
            if (x == x2) {
                return wrong;
            }
        }
    }
};

// The first ends that keep both ends of a run of `d` on a screen line of `last` + 1 pixels.
int32_t lowest_start(int32_t d) { return d < 0 ? -d : 0; }
int32_t highest_start(int32_t d, int32_t last) { return d < 0 ? last : last - d; }

} // namespace

// Against the machine's own conversion of an integer to a float, which rounds to nearest, ties
// to even: values of every size the rows reach, ties and their neighbours among them.
TEST(IntegerRows, RoundingToTwentyFourBitsIsTheFloatConversion)
{
    std::vector<int64_t> values = {0, 1, -1, (1 << 24) - 1, 1 << 24, (1 << 24) + 1, (1 << 24) + 3};
    for (int shift = 1; shift <= 17; shift++) {
        for (int64_t kept : {int64_t{1} << 23, (int64_t{1} << 23) + 1, (int64_t{1} << 24) - 1}) {
            const int64_t tie = (kept << shift) + (int64_t{1} << (shift - 1));
            for (int64_t value : {tie - 1, tie, tie + 1}) {
                values.push_back(value);
                values.push_back(-value);
            }
        }
    }
    uint64_t state = 0x9e3779b97f4a7c15u; // a fixed generator: the same values every run
    for (int i = 0; i < 100000; i++) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const int bits = 1 + static_cast<int>((state >> 58) % 41);
        const int64_t value = static_cast<int64_t>((state >> 8) & ((uint64_t{1} << bits) - 1));
        values.push_back((state & 1) != 0 ? -value : value);
    }
    for (int64_t value : values) {
        ASSERT_EQ(integer_rows::round_to_float(value),
                  static_cast<int64_t>(static_cast<float>(value)))
            << value;
    }
}

// Every slope of a line with both ends on the screen, each from the corner ends and from ends
// drawn by a fixed generator: the slope and intercept, and the rows at every column.
TEST(IntegerRows, EverySlopeFromSampledEndsGivesTheFloatStepsRows)
{
    constexpr unsigned SEED = 20270104;
    std::printf("ends drawn with seed %u\n", SEED);
    uint32_t state = SEED;
    const auto roll = [&state](int32_t low, int32_t high) {
        state = state * 1664525u + 1013904223u;
        return low + static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(high - low + 1));
    };
    long lines = 0;
    for (int32_t dx = -LAST_X; dx <= LAST_X; dx++) {
        for (int32_t dy = -LAST_Y; dy <= LAST_Y && dx != 0; dy++) {
            const Slope slope(dx, dy);
            const int32_t x_low = lowest_start(dx), x_high = highest_start(dx, LAST_X);
            const int32_t y_low = lowest_start(dy), y_high = highest_start(dy, LAST_Y);
            const int32_t starts[][2] = {{x_low, y_low},
                                         {x_high, y_high},
                                         {roll(x_low, x_high), roll(y_low, y_high)}};
            for (const auto &start : starts) {
                // The slope and the intercept are the floats' own values, in counts.
                const integer_rows::Line line = integer_rows::start_line(
                    start[0], start[1], start[0] + dx, start[1] + dy);
                const float b = static_cast<float>(start[1]) - slope.products[start[0]];
                ASSERT_EQ(std::ldexp(static_cast<double>(line.slope), -line.scale),
                          static_cast<double>(slope.m))
                    << "slope " << dy << " / " << dx;
                ASSERT_EQ(std::ldexp(static_cast<double>(line.intercept), -line.scale),
                          static_cast<double>(b))
                    << "from (" << start[0] << ", " << start[1] << ") by (" << dx << ", " << dy
                    << ")";
                ASSERT_EQ(slope.differences(start[0], start[1]), 0)
                    << "from (" << start[0] << ", " << start[1] << ") by (" << dx << ", " << dy
                    << ")";
                lines++;
            }
        }
    }
    EXPECT_EQ(lines, 3L * (2 * LAST_X) * (2 * LAST_Y + 1));
}

// Every line with both ends on the screen, at every column: some 6 * 10^11 rows, minutes on a
// few cores, so only when EXHAUSTIVE_VARIABLE is set. The slopes are shared out among the
// cores this process may use.
TEST(IntegerRows, EveryLineOnTheScreenGivesTheFloatStepsRows)
{
    if (std::getenv(EXHAUSTIVE_VARIABLE) == nullptr) {
        GTEST_SKIP() << "set " << EXHAUSTIVE_VARIABLE << "=1 to try every line (minutes)";
    }
    cpu_set_t cores;
    CPU_ZERO(&cores);
    ASSERT_EQ(sched_getaffinity(0, sizeof cores, &cores), 0);
    const int workers = CPU_COUNT(&cores);
    std::atomic<int32_t> next_dx{-LAST_X};
    // Each worker's own totals, added up once they are done: 64-bit atomics would need the
    // handheld's ARM a library of their own.
    struct Totals {
        int64_t wrong = 0;
        int64_t lines = 0;
    };
    std::vector<Totals> totals(static_cast<size_t>(workers));
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; i++) {
        threads.emplace_back([&next_dx, &total = totals[static_cast<size_t>(i)]] {
            for (int32_t dx = next_dx++; dx <= LAST_X; dx = next_dx++) {
                for (int32_t dy = -LAST_Y; dy <= LAST_Y && dx != 0; dy++) {
                    const Slope slope(dx, dy);
                    int64_t slope_wrong = 0;
                    int64_t slope_lines = 0;
                    for (int32_t x1 = lowest_start(dx); x1 <= highest_start(dx, LAST_X); x1++) {
                        for (int32_t y1 = lowest_start(dy); y1 <= highest_start(dy, LAST_Y);
                             y1++) {
                            slope_wrong += slope.differences(x1, y1);
                            slope_lines++;
                        }
                    }
                    total.wrong += slope_wrong;
                    total.lines += slope_lines;
                }
            }
        });
    }
    int64_t wrong = 0;
    int64_t lines = 0;
    for (size_t i = 0; i < threads.size(); i++) {
        threads[i].join();
        wrong += totals[i].wrong;
        lines += totals[i].lines;
    }
    EXPECT_EQ(wrong, 0);
    // Every pair of distinct columns with every pair of rows.
    EXPECT_EQ(lines, int64_t{SCREEN_WIDTH} * (SCREEN_WIDTH - 1) * SCREEN_HEIGHT * SCREEN_HEIGHT);
}
