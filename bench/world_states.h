// world_states.h -- the play situations whose frames are measured, built by code, and a copy of
// the world globals that puts one back before every measured frame.
#ifndef ORBITSHARD_BENCH_WORLD_STATES_H
#define ORBITSHARD_BENCH_WORLD_STATES_H

#include <cstdint>

#include "game/world.h"

enum class Situation {
    LEVEL_ONE,  // a new game once its banner is gone: the ship, two rocks and the HUD
    BUSY,       // full rock slots of the largest size, three shots, every spark, a big banner
    GAME_OVER,  // the frame the last ship is lost: GAME OVER at its largest zoom
};

// Every world global, as the saved game knows them.
struct WorldCopy {
    int32_t ship_x, ship_y, ship_vx, ship_vy, ship_heading, ship_active;
    int32_t respawn_timer, lives, score, high_score, level, resume_available;
    char banner_text[BANNER_TEXT_SIZE];
    int32_t banner_timer;
    Rock rocks[ROCK_SLOTS];
    Shot shots[SHOT_SLOTS];
    Spark sparks[SPARK_SLOTS];
};

// A situation and the play loop's values its frame is drawn with.
struct BenchWorld {
    WorldCopy world;
    int frame_counter;  // odd, so that the banner keeps its scale
    int thrust_held;
};

// A frame in which the rocks take their step: the dearer kind of update.
constexpr int ROCK_STEP_FRAME = 4;

const char *situation_name(Situation situation);

// Builds the situation in the world globals (rand() is reseeded) and returns a copy of it.
BenchWorld build_world(Situation situation);

// The world globals back as copied, and rand() reseeded, so that a frame's random draws repeat.
void restore_world(const BenchWorld &bench);

#endif
