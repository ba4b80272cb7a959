// rules.h -- the rules of the world: starting games and levels, spawning, scoring, and the
// update that moves and collides everything once a frame.
#ifndef ORBITSHARD_RULES_H
#define ORBITSHARD_RULES_H

#include <cstdint>

#include "world/world.h"

// The rules' version, which a kept replay names: raised with every change that makes a game play
// otherwise from the same start and input (one that re-records the golden replays), so that a
// replay of older rules is told apart from one whose game went differently.
constexpr int32_t RULES_VERSION = 1;

// --- Spawning, scoring and levels (spawning.cpp, scoring.cpp).

constexpr int32_t EXTRA_LIFE_POINTS = 10000; // a ship more each time the score passes a multiple
constexpr int32_t MAX_LEVEL_ROCKS = 10;      // a level starts with level + 1 rocks, at most this

// The banners the rules write: a new level's (with its number) and an extra life's.
constexpr char LEVEL_BANNER[] = "LEVEL %d";
constexpr char EXTRA_LIFE_BANNER[] = "EXTRA LIFE";

void new_game();
// The ship back at the centre of the screen, nose up, at rest and in play.
void send_ship_home();
void start_level();
void spawn_rock(int32_t x, int32_t y, int32_t vx, int32_t vy, int32_t size);
void spawn_spark(int32_t x, int32_t y, int32_t vx, int32_t vy);
void fire_shot(int32_t x, int32_t y, int32_t heading, int32_t base_vx, int32_t base_vy);
void award_points(int32_t points);
void shatter_rock(int index, int32_t hit_vx, int32_t hit_vy, int32_t spark_count);

// --- World update (world_update.cpp): moves everything one frame; returns the rocks in use.
int update_world(int frame_counter);
// With no rock left in use, the next level starts (run after the frame has been drawn).
void apply_level_clear(int live_rocks);

#endif
