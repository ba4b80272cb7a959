// frame_cost.cpp -- runs one measured case a given number of times, with callgrind collecting
// only inside the measured calls, so that start-up and the world's restoring are left out.
// Usage: orbitshard_frame_cost blit|level1|busy|gameover|update|play BPP COUNT
#include <SDL.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_screen.h"
#include "harness.h"
#include "loop/frame_render.h"
#include "loop/play_loop.h"
#include "platform/screen.h"
#include "world/rules.h"
#include "world/world.h"
#include "world_states.h"

namespace {

enum class Work { BLIT, FRAME, UPDATE, PLAY };

struct Case {
    const char *name;
    Work work;
    Situation situation;
};

const Case CASES[] = {
    {"blit", Work::BLIT, Situation::BUSY},
    {"level1", Work::FRAME, Situation::LEVEL_ONE},
    {"busy", Work::FRAME, Situation::BUSY},
    {"gameover", Work::FRAME, Situation::GAME_OVER},
    {"update", Work::UPDATE, Situation::BUSY},
    {"play", Work::PLAY, Situation::BUSY},
};

// One frame's worth of the case's work on the restored world: the background blit alone, or
// draw_frame on the blitted screen, or the update.
void run_once(const Case &c, const BenchWorld &bench, bool measured)
{
    restore_bench_world(bench);
    if (c.work == Work::FRAME) {
        SDL_BlitSurface(background, nullptr, screen, nullptr);
    }
    if (measured) {
        CALLGRIND_TOGGLE_COLLECT;
    }
    switch (c.work) {
    case Work::BLIT:
        SDL_BlitSurface(background, nullptr, screen, nullptr);
        break;
    case Work::FRAME:
        draw_frame(bench.frame_counter, bench.thrust_held);
        break;
    case Work::UPDATE:
        update_world(ROCK_STEP_FRAME);
        break;
    case Work::PLAY:
        break;
    }
    if (measured) {
        CALLGRIND_TOGGLE_COLLECT;
    }
}

// The world played on by the real play loop for `frames` frames with thrust held from the first,
// on the scripted clock and input. The loop's draw_frame calls are what is measured: callgrind
// is told to collect inside them alone (--toggle-collect), as there is no room for a request
// around them. Its first frame maps the colours, as the game's first frame of play does.
void play(const BenchWorld &bench, int frames)
{
    restore_bench_world(bench);
    harness::reset();
    harness::at_frame(1, harness::key_down(KEY_UP));
    harness::frame_limit = frames;
    resume_available = 1;
    run_game();
}

int usage()
{
    fprintf(stderr,
            "usage: orbitshard_frame_cost blit|level1|busy|gameover|update|play BPP COUNT\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        return usage();
    }
    const Case *chosen = nullptr;
    for (const Case &c : CASES) {
        if (std::strcmp(argv[1], c.name) == 0) {
            chosen = &c;
        }
    }
    const int bpp = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    if (chosen == nullptr || count < 1) {
        return usage();
    }
    if (!open_bench_screen(bpp)) {
        return 1;
    }
    const BenchWorld bench = build_world(chosen->situation);
    if (chosen->work == Work::PLAY) {
        play(bench, count);
    } else {
        // The first pass fills the colour mappings, as the frames before it would have in play.
        run_once(*chosen, bench, false);
        for (int i = 0; i < count; i++) {
            run_once(*chosen, bench, true);
        }
    }
    SDL_Quit();
    return 0;
}
