// pacing.cpp -- the play loop on the real clock: how evenly 300 frames come and how much of the
// machine the game takes meanwhile. A measurement, not a test: on a loaded machine the figures
// are the machine's, so it prints them and leaves the verdict to the reader (the pacing rule
// itself is tested on the harness's virtual clock, in test_play_loop.cpp and the title's tests).
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "harness.h"
#include "loop/play_loop.h"
#include "world/world.h"

namespace {

constexpr int PACED_FRAMES = 300;
constexpr unsigned SEED = 7;
constexpr double FRAME_MS = 20.0;

double now_ms(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

int main()
{
    // The screen and the sound of a machine without them; the clock stays the real one.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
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
    const int ended = run_game();
    const double cpu = now_ms(CLOCK_PROCESS_CPUTIME_ID) - cpu_start;
    const double wall = now_ms(CLOCK_MONOTONIC) - wall_start;
    if (ended != 1 || flip_times.size() != static_cast<size_t>(PACED_FRAMES)) {
        fprintf(stderr, "pacing: the play loop ended after %zu frames, not at the frame limit\n",
                flip_times.size());
        return 1;
    }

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
    printf("pacing over %d frames (seed %u): median %.3f ms, worst %.3f ms, CPU %.2f%% of %.0f ms\n",
           PACED_FRAMES, SEED, gaps[gaps.size() / 2], worst, cpu / wall * 100.0, wall);
    return 0;
}
