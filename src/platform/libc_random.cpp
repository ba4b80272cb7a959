// libc_random.cpp -- the additive feedback generator of the GNU C library's rand() (its default
// 31-word state): x[i] = x[i-31] + x[i-3] modulo 2^32, each value x >> 1, after 310 discarded.
#include "platform/libc_random.h"

#include <cstdint>

namespace {

constexpr int DEGREE = LIBC_RANDOM_WORDS;
constexpr int SEPARATION = 3;      // the nearer tap
constexpr int DISCARDED = 10 * DEGREE;
constexpr int64_t MODULUS = 2147483647; // 2^31 - 1, the seeding's multiplicative generator
constexpr int64_t MULTIPLIER = 16807;
// Schrage's split, which keeps every product of the seeding inside 32 bits, as the library's does.
constexpr int64_t QUOTIENT = MODULUS / MULTIPLIER;   // 127773
constexpr int64_t REMAINDER = MODULUS % MULTIPLIER;  // 2836

uint32_t ring[DEGREE]; // the last 31 words, the oldest at `oldest`
int oldest;
bool seeded;
unsigned int last_seed = 1;

uint32_t next_word()
{
    // x[i-31] is the oldest word; x[i-3] lies 28 words after it.
    const uint32_t word = ring[oldest] + ring[(oldest + DEGREE - SEPARATION) % DEGREE];
    ring[oldest] = word;
    oldest = (oldest + 1) % DEGREE;
    return word;
}

} // namespace

void libc_random_seed(unsigned int seed)
{
    last_seed = seed;
    if (seed == 0) {
        seed = 1;
    }
    // The library keeps the seed as a signed 32-bit word; a seed above 2^31 - 1 is negative there,
    // and the quotient and remainder below truncate toward zero as the library's do.
    int64_t word = seed <= INT32_MAX ? static_cast<int64_t>(seed)
                                     : static_cast<int64_t>(seed) - (int64_t{1} << 32);
    ring[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < DEGREE; i++) {
        const int64_t hi = word / QUOTIENT;
        const int64_t lo = word % QUOTIENT;
        word = MULTIPLIER * lo - REMAINDER * hi;
        if (word < 0) {
            word += MODULUS;
        }
        ring[i] = static_cast<uint32_t>(word);
    }
    // x[31..33] repeat x[0..2]; each later word is x[i-31] + x[i-3]. The ring starts at x[3], so
    // that its 31 words are x[3..33] and the first word made is x[34].
    uint32_t extended[DEGREE + SEPARATION];
    for (int i = 0; i < DEGREE; i++) {
        extended[i] = ring[i];
    }
    for (int i = 0; i < SEPARATION; i++) {
        extended[DEGREE + i] = ring[i];
    }
    for (int i = 0; i < DEGREE; i++) {
        ring[i] = extended[SEPARATION + i];
    }
    oldest = 0;
    for (int i = 0; i < DISCARDED; i++) {
        next_word();
    }
    seeded = true;
}

unsigned int libc_random_last_seed()
{
    return last_seed;
}

int libc_random_next()
{
    if (!seeded) {
        libc_random_seed(1);
    }
    return static_cast<int>(next_word() >> 1);
}

LibcRandomState libc_random_state()
{
    if (!seeded) {
        libc_random_seed(1);
    }
    LibcRandomState state{};
    for (int i = 0; i < DEGREE; i++) {
        state.ring[i] = ring[i];
    }
    state.oldest = oldest;
    return state;
}

void libc_random_restore(const LibcRandomState &state)
{
    for (int i = 0; i < DEGREE; i++) {
        ring[i] = state.ring[i];
    }
    oldest = state.oldest >= 0 && state.oldest < DEGREE ? state.oldest : 0;
    seeded = true;
}
