// world_state.cpp -- the one definition of every world global; all start zeroed (every slot free);
// and the snapshot of them all.
#include "world/world.h"

#include <cstddef>
#include <cstring>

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

namespace {

// Each global above beside its place in the snapshot; take and restore both go through it.
template <typename State, typename Visit> constexpr void visit_world(State &state, Visit visit)
{
    visit(state.ship_x, ship_x);
    visit(state.ship_y, ship_y);
    visit(state.ship_vx, ship_vx);
    visit(state.ship_vy, ship_vy);
    visit(state.ship_heading, ship_heading);
    visit(state.ship_active, ship_active);
    visit(state.respawn_timer, respawn_timer);
    visit(state.lives, lives);
    visit(state.score, score);
    visit(state.high_score, high_score);
    visit(state.level, level);
    visit(state.resume_available, resume_available);
    visit(state.banner_text, banner_text);
    visit(state.banner_timer, banner_timer);
    visit(state.rocks, rocks);
    visit(state.shots, shots);
    visit(state.sparks, sparks);
}

// The sizes of the globals in the list, and of their places in the snapshot.
constexpr size_t listed_size(bool of_globals)
{
    WorldState state{};
    size_t size = 0;
    visit_world(state, [&size, of_globals](const auto &field, const auto &global) {
        size += of_globals ? sizeof global : sizeof field;
    });
    return size;
}

// The sum of every global defined above.
constexpr size_t DEFINED_SIZE = sizeof ship_x + sizeof ship_y + sizeof ship_vx + sizeof ship_vy
    + sizeof ship_heading + sizeof ship_active + sizeof respawn_timer + sizeof lives
    + sizeof score + sizeof high_score + sizeof level + sizeof resume_available
    + sizeof banner_text + sizeof banner_timer + sizeof rocks + sizeof shots + sizeof sparks;

static_assert(DEFINED_SIZE == sizeof(WorldState) && listed_size(true) == sizeof(WorldState)
                  && listed_size(false) == sizeof(WorldState),
              "every world global has its place in WorldState and in visit_world");

} // namespace

WorldState take_world()
{
    WorldState state;
    visit_world(state, [](auto &field, const auto &global) {
        std::memcpy(&field, &global, sizeof field);
    });
    return state;
}

void restore_world(const WorldState &state)
{
    visit_world(state, [](const auto &field, auto &global) {
        std::memcpy(&global, &field, sizeof global);
    });
}

void clear_world()
{
    restore_world(WorldState{});
}
