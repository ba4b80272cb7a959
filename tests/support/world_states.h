// world_states.h -- the play situations the benchmarks measure and the tests start from, built by code, and a copy of
// the world that puts one back before every measured frame.
#ifndef ORBITSHARD_WORLD_STATES_H
#define ORBITSHARD_WORLD_STATES_H

#include <cstdint>

#include "world/world.h"

enum class Situation {
    LEVEL_ONE,  // a new game once its banner is gone: the ship, two rocks and the HUD
    BUSY,       // full rock slots of the largest size, three shots, every spark, a big banner
    GAME_OVER,  // the frame the last ship is lost: GAME OVER at its largest zoom
};

// A situation and the play loop's values its frame is drawn with.
struct BenchWorld {
    WorldState world;
    int frame_counter;  // odd, so that the banner keeps its scale
    int thrust_held;
};

// A frame in which the rocks take their step: the dearer kind of update.
constexpr int ROCK_STEP_FRAME = 4;

const char *situation_name(Situation situation);

// Builds the situation in the world globals (rand() is reseeded) and returns a copy of it.
BenchWorld build_world(Situation situation);

// The world globals back as copied, and rand() reseeded, so that a frame's random draws repeat.
void restore_bench_world(const BenchWorld &bench);

#endif
