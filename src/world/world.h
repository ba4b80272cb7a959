// world.h -- the game world: its records, their slot counts and ranges, the fixed places and
// spans of the field, and the global state every rule reads and writes.
#ifndef ORBITSHARD_WORLD_H
#define ORBITSHARD_WORLD_H

#include <cstdint>

#include "base/rock_shape.h"

// --- World records (with OutlinePoint of base/rock_shape.h). The saved-game file stores them
// field by field, so field order and widths are fixed.

struct Rock {
    int32_t active;  // 1 = slot in use, 0 = free
    int32_t size;    // size class 1..4, also the outline and hit-box scale
    int32_t x;       // centre, pixels
    int32_t y;
    int32_t vx;      // pixels per rock step (every fourth frame)
    int32_t vy;
    int32_t heading; // outline rotation, degrees 0..359
    int32_t spin;    // degrees added to heading every frame
    OutlinePoint outline[OUTLINE_POINTS];
};

struct Shot {
    int32_t life;    // frames left; the slot is free at 0 or below
    int32_t x;       // pixels
    int32_t y;
    int32_t vx;      // pixels per frame
    int32_t vy;
};

struct Spark {
    int32_t life;    // frames left; the slot is free at 0 or below
    int32_t x;       // pixels
    int32_t y;
    int32_t vx;      // pixels per frame
    int32_t vy;
};

static_assert(sizeof(OutlinePoint) == 8, "OutlinePoint matches its saved-game record");
static_assert(sizeof(Shot) == 20, "Shot matches its saved-game record");
static_assert(sizeof(Spark) == 20, "Spark matches its saved-game record");
static_assert(sizeof(Rock) == 80, "Rock matches its saved-game record");

constexpr int ROCK_SLOTS = 15;
constexpr int SHOT_SLOTS = 3;
constexpr int SPARK_SLOTS = 25;
constexpr int BANNER_TEXT_SIZE = 24;

// The ship lives in 1/16 pixel (its coordinates and speeds shifted right by 4 are pixels); its
// play field wraps at these spans.
constexpr int SHIP_UNIT_SHIFT = 4;
constexpr int32_t SHIP_SPAN_X = 5120;
constexpr int32_t SHIP_SPAN_Y = 3840;

// The ship starts and returns at the centre of the screen (pixel 160, 120), nose up.
constexpr int32_t SHIP_HOME_X = 2560;
constexpr int32_t SHIP_HOME_Y = 1920;
constexpr int32_t SHIP_HOME_HEADING = 90;

constexpr int32_t BANNER_FRAMES = 40; // a banner's countdown when it starts
constexpr int32_t START_LIVES = 3;    // the ships of a new game, the one in play counted

// --- Ranges of the world's values: the rules make their values in them, and the saved-game
// loader brings a stored world back into the same ranges (the fuzzer proves it for any file).
// The rules still guard the few places where a value outside them would divide by zero, index
// outside a table or ask for unbounded work (rock sizes of -1 or 0, a size choosing its effect,
// a spark count beyond the slots): tests and benchmarks hand them worlds that never passed the
// loader, and there a stray value must cost a wrong picture at most, never the process.
constexpr int32_t SHOT_LIFE = 30;         // a shot's life when fired, the longest
constexpr int32_t SPARK_LIFE = 16;        // a spark's life when spawned, the longest
constexpr int32_t RESPAWN_FRAMES = 30;    // the pause after a lost ship
constexpr int32_t GAME_OVER_FRAMES = 100; // the pause after the last ship, the longest countdown
constexpr int32_t ROCK_SIZE_MIN = 1;      // the smallest rock, which breaks into nothing
constexpr int32_t ROCK_SIZE_MAX = 4;
// A rock of size n scores ROCK_POINTS / (n + 1) points, so the smallest scores the most.
constexpr int32_t ROCK_POINTS = 100;
constexpr int32_t ROCK_POINTS_MAX = ROCK_POINTS / (ROCK_SIZE_MIN + 1);
constexpr int32_t ROCK_SPINS = 6;         // a rock's spin is drawn as one of -3..2
constexpr int32_t ROCK_SPIN_MIN = -3;
constexpr int32_t OUTLINE_INSETS = 3;     // a vertex's inset is drawn as one of 0..2
constexpr int32_t VERTEX_SPACING = 60;    // vertex k lies at 60k + 0..39 degrees
constexpr int32_t VERTEX_SPREAD = 40;

// --- World state (defined in world_state.cpp).

extern int32_t ship_x;             // ship centre x, 1/16 pixel
extern int32_t ship_y;             // ship centre y, 1/16 pixel
extern int32_t ship_vx;            // 1/16 pixel per frame, positive = right
extern int32_t ship_vy;            // 1/16 pixel per frame, positive = down
extern int32_t ship_heading;       // nose direction, degrees, 90 = up
extern int32_t ship_active;        // 1 while the ship is in play
extern int32_t respawn_timer;      // frames left of the explosion pause
extern int32_t lives;              // ships left, counting the one in play
extern int32_t score;              // points of the current game
extern int32_t high_score;         // best score seen
extern int32_t level;              // current level, 1-based
extern int32_t resume_available;   // 1 while a game can be continued from the title screen
extern char banner_text[BANNER_TEXT_SIZE]; // "LEVEL n" or "EXTRA LIFE"
extern int32_t banner_timer;       // banner shown while above 0

extern Rock rocks[ROCK_SLOTS];
extern Shot shots[SHOT_SLOTS];
extern Spark sparks[SPARK_SLOTS];

// --- The whole world at once (world_state.cpp): every global above, in the same order, for
// the tests, the benchmarks and the invariant checker to take and put back. The records hold
// only 32-bit fields and the banner is a whole number of them, so it has no padding.
struct WorldState {
    int32_t ship_x, ship_y, ship_vx, ship_vy, ship_heading;
    int32_t ship_active, respawn_timer, lives, score, high_score, level, resume_available;
    char banner_text[BANNER_TEXT_SIZE];
    int32_t banner_timer;
    Rock rocks[ROCK_SLOTS];
    Shot shots[SHOT_SLOTS];
    Spark sparks[SPARK_SLOTS];
};

WorldState take_world();
void restore_world(const WorldState &state);
// Every global back to 0, every slot free: the world at program start.
void clear_world();

#endif
