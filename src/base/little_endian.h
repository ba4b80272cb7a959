// little_endian.h -- 32-bit fields stored byte by byte in little-endian order, whatever the
// machine's own, as the files the game keeps hold them.
#ifndef ORBITSHARD_LITTLE_ENDIAN_H
#define ORBITSHARD_LITTLE_ENDIAN_H

#include <cstdint>

inline void put_le32(uint8_t *out, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    out[0] = static_cast<uint8_t>(bits & 0xff);
    out[1] = static_cast<uint8_t>((bits >> 8) & 0xff);
    out[2] = static_cast<uint8_t>((bits >> 16) & 0xff);
    out[3] = static_cast<uint8_t>((bits >> 24) & 0xff);
}

inline int32_t get_le32(const uint8_t *in)
{
    const uint32_t bits = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                          static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
    // Two's complement spelt out: a plain conversion of a value above INT32_MAX is not portable.
    if (bits <= static_cast<uint32_t>(INT32_MAX)) {
        return static_cast<int32_t>(bits);
    }
    return -static_cast<int32_t>(~bits) - 1;
}

#endif
