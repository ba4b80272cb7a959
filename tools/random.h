// random.h -- the generator's own pseudo-random numbers (xorshift), the same sequence everywhere.
#ifndef ORBITSHARD_MEDIA_RANDOM_H
#define ORBITSHARD_MEDIA_RANDOM_H

#include <cstdint>

namespace media {

class Random {
public:
    explicit Random(uint32_t seed);
    uint32_t next();
    // 0 .. limit - 1; limit > 0.
    uint32_t below(uint32_t limit);
    // A uniform sample of white noise, -32768 .. 32767.
    int32_t noise();

private:
    uint32_t state_;
};

// Smooth 2-D value noise in 0 .. 65535: random heights on a lattice of `cell` pixels, blended
// with a smoothstep. `seed` picks the lattice; x and y are in 1/256 pixel.
int64_t value_noise(uint32_t seed, int64_t x_q8, int64_t y_q8, int cell);

} // namespace media

#endif
