// world_state.cpp -- the one definition of every world global; all start zeroed (every slot free).
#include "game/world.h"

int32_t ship_x;
int32_t ship_y;
int32_t ship_vx;
int32_t ship_vy;
int32_t ship_heading;
int32_t ship_active;
int32_t respawn_timer;
int32_t lives;
int32_t score;
int32_t high_score;
int32_t level;
int32_t resume_available;
char banner_text[BANNER_TEXT_SIZE];
int32_t banner_timer;

Rock rocks[ROCK_SLOTS];
Shot shots[SHOT_SLOTS];
Spark sparks[SPARK_SLOTS];
