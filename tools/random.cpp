// random.cpp -- xorshift pseudo-random numbers and lattice value noise, integers only.
#include "random.h"

#include "fixed_point.h"

namespace media {

namespace {

// Provides two separate sources of variation: a stateful xorshift generator and a stateless noise
// field. Every draw from Random advances state_, so adding or dropping one call shifts all later
// values. value_noise hashes the four lattice corners around a point on demand, so a given seed
// and position yield the same height in any order of calls.
constexpr uint32_t ZERO_SEED_REPLACEMENT = 0x9E3779B9u; // xorshift must not start at zero

// A well-mixed hash of a lattice point, for noise that needs no stored table.
uint32_t hash_point(uint32_t seed, int64_t x, int64_t y)
{
    uint32_t h = seed ^ 0x85EBCA6Bu;
    // Keeping the low 32 bits gives negative coordinates a defined value: -1 becomes 0xFFFFFFFF.
    h ^= static_cast<uint32_t>(static_cast<uint64_t>(x) & 0xFFFFFFFFu) * 0xCC9E2D51u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(static_cast<uint64_t>(y) & 0xFFFFFFFFu) * 0x1B873593u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// 3t^2 - 2t^3 for t in 0 .. 65536 (Q16).
int64_t smoothstep_q16(int64_t t)
{
    // A quarter of the way, t = 16384, gives t2 = 4096 and a result of 10240, about 0.156.
    const int64_t t2 = round_shift(t * t, Q16_BITS);
    return round_shift(t2 * (3 * Q16_ONE - 2 * t), Q16_BITS);
}

} // namespace

Random::Random(uint32_t seed) : state_(seed == 0 ? ZERO_SEED_REPLACEMENT : seed)
{
}

uint32_t Random::next()
{
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

uint32_t Random::below(uint32_t limit)
{
    // The high half of the product scales the draw without a division: 0x80000000 with limit 6
    // gives 3.
    return static_cast<uint32_t>((static_cast<uint64_t>(next()) * limit) >> 32);
}

int32_t Random::noise()
{
    return static_cast<int32_t>(next() >> 16) - 32768;
}

int64_t value_noise(uint32_t seed, int64_t x_q8, int64_t y_q8, int cell)
{
    const int64_t cell_q8 = int64_t{cell} * 256;
    // Rounding down keeps the offset within the cell non-negative: with cell 16, x_q8 = -1 lies in
    // cell -1 at offset 4095.
    const int64_t cx = floor_div(x_q8, cell_q8);
    const int64_t cy = floor_div(y_q8, cell_q8);
    const int64_t tx = smoothstep_q16(round_div((x_q8 - cx * cell_q8) * Q16_ONE, cell_q8));
    const int64_t ty = smoothstep_q16(round_div((y_q8 - cy * cell_q8) * Q16_ONE, cell_q8));
    const int64_t h00 = hash_point(seed, cx, cy) >> 16;
    const int64_t h10 = hash_point(seed, cx + 1, cy) >> 16;
    const int64_t h01 = hash_point(seed, cx, cy + 1) >> 16;
    const int64_t h11 = hash_point(seed, cx + 1, cy + 1) >> 16;
    const int64_t top = h00 + round_shift((h10 - h00) * tx, Q16_BITS);
    const int64_t bottom = h01 + round_shift((h11 - h01) * tx, Q16_BITS);
    return top + round_shift((bottom - top) * ty, Q16_BITS);
}

} // namespace media
