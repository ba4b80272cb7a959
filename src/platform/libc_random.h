// libc_random.h -- the handheld's C library generator behind srand()/rand(), carried by the game
// where the platform's own C library draws other numbers (the browser), so that a seed means the
// same game everywhere.
#ifndef ORBITSHARD_LIBC_RANDOM_H
#define ORBITSHARD_LIBC_RANDOM_H

#include <cstdint>

constexpr int LIBC_RANDOM_WORDS = 31; // the generator's state: its last 31 words

// Where the generator stands: any 31 words and an `oldest` of 0..30 are a state it can go on from.
struct LibcRandomState {
    uint32_t ring[LIBC_RANDOM_WORDS]; // the last words made, the oldest at `oldest`
    int32_t oldest;
};

// As srand(seed): a seed of 0 counts as 1.
void libc_random_seed(unsigned int seed);
// The seed last given (1 before any).
unsigned int libc_random_last_seed();
// As rand(): the next value, 0 to 2^31 - 1. Before any seed, as after a seed of 1.
int libc_random_next();
// The state now, and the generator put back there (as after a seed, if none was given yet).
LibcRandomState libc_random_state();
void libc_random_restore(const LibcRandomState &state);

#endif
