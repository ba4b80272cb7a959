// test_pacing.cpp -- the play loop on the real clock: frames follow each other 20 ms apart and
// the game sleeps away most of every frame.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/play_loop.h"
#include "game/world.h"
#include "harness.h"

namespace {

constexpr int PACED_FRAMES = 300;
constexpr unsigned SEED = 7;
constexpr double FRAME_MS = 20.0;
constexpr double MEDIAN_TOLERANCE_MS = 1.0;
// Loose on purpose: a frame's work is far below a millisecond, but a loaded or sanitized test
// machine must not make this flake.
constexpr double MAX_CPU_SHARE = 0.5;

double now_ms(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

TEST(Pacing, FramesComeTwentyMillisecondsApartWhileTheGameMostlySleeps)
{
    harness::reset();
    harness::open_screen(16);
    harness::virtual_clock = false;
    harness::frame_limit = PACED_FRAMES;
    std::vector<double> flip_times;
    flip_times.reserve(PACED_FRAMES);
    harness::on_flip = [&flip_times](int) { flip_times.push_back(now_ms(CLOCK_MONOTONIC)); };
    srand(SEED);
    resume_available = 0;

    const double wall_start = now_ms(CLOCK_MONOTONIC);
    const double cpu_start = now_ms(CLOCK_PROCESS_CPUTIME_ID);
    // Ends with the quit at the frame limit, not with a game over.
    ASSERT_EQ(run_game(), 1);
    const double cpu = now_ms(CLOCK_PROCESS_CPUTIME_ID) - cpu_start;
    const double wall = now_ms(CLOCK_MONOTONIC) - wall_start;
    ASSERT_EQ(flip_times.size(), static_cast<size_t>(PACED_FRAMES));

    // Each frame's work before its flip is much the same, so the flips keep the frames' rhythm.
    std::vector<double> gaps;
    for (size_t i = 1; i < flip_times.size(); i++) {
        gaps.push_back(flip_times[i] - flip_times[i - 1]);
    }
    double worst = gaps.front();
    for (const double gap : gaps) {
        if (std::fabs(gap - FRAME_MS) > std::fabs(worst - FRAME_MS)) {
            worst = gap;
        }
    }
    std::sort(gaps.begin(), gaps.end());
    const double median = gaps[gaps.size() / 2];
    const double cpu_share = cpu / wall;
    printf("pacing over %d frames: median %.3f ms, worst %.3f ms, CPU %.2f%% of %.0f ms\n",
           PACED_FRAMES, median, worst, cpu_share * 100.0, wall);
    RecordProperty("median_ms", std::to_string(median));
    RecordProperty("worst_ms", std::to_string(worst));
    RecordProperty("cpu_percent", std::to_string(cpu_share * 100.0));

    EXPECT_NEAR(median, FRAME_MS, MEDIAN_TOLERANCE_MS);
    EXPECT_LT(cpu_share, MAX_CPU_SHARE);
}

} // namespace
