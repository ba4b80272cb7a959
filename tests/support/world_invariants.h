// world_invariants.h -- the rules a world must keep from frame to frame, checked after every
// frame by the soak test and the saved-game fuzzer: ranges, slots, wrapping, score and lives.
#ifndef ORBITSHARD_TEST_WORLD_INVARIANTS_H
#define ORBITSHARD_TEST_WORLD_INVARIANTS_H

#include <cstdint>
#include <string>

#include "world/world.h"

namespace world_invariants {

// The ranges of the world's values: those no value may leave however the world came about, those
// of a world that began as a new game, and those the saved-game loader brings any file into.
enum class Ranges { ANY, PLAY, LOADED };
// "" or the first value of `s` outside `ranges`, with the values that show it.
std::string out_of_range(const WorldState &s, Ranges ranges);

// The two worlds are the same byte for byte (WorldState has no padding).
bool same_world(const WorldState &a, const WorldState &b);

// What a quit and the next start do to the world: saved to `path`, cleared, loaded again. True
// when that brings back the world as it was, but for the banner, which the file does not keep.
bool survives_save_and_load(const std::string &path);

// Follows one play loop or title screen at a time. Each check returns "" or the first rule the
// last frame broke. A world that began as a new game is held to every rule of play; one loaded
// from a damaged file only to the rules that no stored value may break.
class Watch {
public:
    // Before run_game: a new game follows when resume_available is 0.
    void enter_game();
    std::string after_play_frame();
    // After run_game has returned.
    std::string after_game() const;

    void enter_title();
    std::string after_title_frame() const;

    long play_frames = 0;        // frames checked in play
    long wrap_checked_frames = 0; // of those, frames whose every position was checked
    int games_started = 0;       // new games seen
    int levels_cleared = 0;
    int ships_lost = 0;
    int32_t highest_level = 0;

private:
    bool world_is_tame() const;
    // The families of rules of a play frame, each giving "" or its first broken rule.
    std::string score_and_level(const WorldState &now, bool &level_cleared);
    std::string lives_and_respawn(const WorldState &now);
    std::string heading(const WorldState &now) const;
    std::string wrapping(const WorldState &now, bool level_cleared);

    WorldState last{};
    WorldState at_entry{};
    bool strict = false;          // the world came from a new game in this run
    bool ship_wild_x = false;     // the ship may be off the field on that axis
    bool ship_wild_y = false;
    bool world_tame = false;      // every rock, shot and spark is on the field
    int32_t heading_class = 0;    // headings keep their remainder by 8 while turning
};

} // namespace world_invariants

#endif
