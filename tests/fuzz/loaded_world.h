// loaded_world.h -- what both saved-game fuzzers demand of any world the loader produced: every
// value in the range the loader promises, and a save and a load that bring it back exactly.
#ifndef ORBITSHARD_FUZZ_LOADED_WORLD_H
#define ORBITSHARD_FUZZ_LOADED_WORLD_H

#include <climits>
#include <cstdint>
#include <string>

namespace loaded_world {

// The ranges the loader brings values into, beyond the world's own spans.
constexpr int32_t SPEED_MAX = 1 << 24;
constexpr int32_t SCORE_MAX = INT32_MAX - 50;
constexpr int32_t RESPAWN_TIMER_MAX = 100;
constexpr int32_t SHOT_LIFE_MAX = 30;
constexpr int32_t SPARK_LIFE_MAX = 16;
constexpr int32_t ROCK_SIZE_MAX = 4;
constexpr int32_t SPIN_MIN = -3;
constexpr int32_t SPIN_MAX = 2;
constexpr int32_t INSET_MAX = 2;
constexpr int32_t VERTEX_SPACING = 60; // outline point k lies at 60k + 0..39 degrees
constexpr int32_t VERTEX_SPREAD = 39;

// Reports `what` on the standard error stream and aborts, which libFuzzer records as a finding.
[[noreturn]] void broken(const std::string &what);
void require(bool holds, const char *what);

// A fresh directory of this process for the fuzzers' files, removed again at exit; returns the
// path of `name` inside it (the directory is shared by every name asked for).
std::string scratch_file(const char *name);

// The world's globals against the ranges the loader documents.
void check_ranges();

// Saves the world to `path`, clears it, loads it back and demands the same world (the banner,
// which the file does not hold, is left cleared).
void check_round_trip(const std::string &path);

} // namespace loaded_world

#endif
