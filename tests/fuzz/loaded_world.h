// loaded_world.h -- what both saved-game fuzzers demand of any world the loader produced: every
// value in the range the loader promises, and a save and a load that bring it back exactly.
#ifndef ORBITSHARD_FUZZ_LOADED_WORLD_H
#define ORBITSHARD_FUZZ_LOADED_WORLD_H

#include <cstdint>
#include <string>

#include "app/saved_game.h"
#include "world/world.h"

namespace loaded_world {

// The ranges the loader brings values into: the world's own (world/world.h) and its limits of
// speed and score (app/saved_game.h).
constexpr int32_t SPIN_MAX = ROCK_SPIN_MIN + ROCK_SPINS - 1;
constexpr int32_t INSET_MAX = OUTLINE_INSETS - 1;
constexpr int32_t VERTEX_OFFSET_MAX = VERTEX_SPREAD - 1; // outline point k at 60k + 0..39

// Reports `what` on the standard error stream and aborts, which libFuzzer records as a finding.
[[noreturn]] void broken(const std::string &what);
void require(bool holds, const char *what);

// A fresh directory of this process for the fuzzers' files, removed again at exit; returns the
// path of `name` inside it (the directory is shared by every name asked for).
std::string scratch_file(const char *name);

// The world's globals against the ranges the loader documents (world_invariants' LOADED).
void check_ranges();

// Saves the world to `path`, clears it, loads it back and demands the same world (the banner,
// which the file does not hold, is left cleared).
void check_round_trip(const std::string &path);

} // namespace loaded_world

#endif
