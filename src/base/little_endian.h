// little_endian.h -- fields stored byte by byte in little-endian order, whatever the machine's
// own, as the files the game keeps and writes hold them.
#ifndef ORBITSHARD_LITTLE_ENDIAN_H
#define ORBITSHARD_LITTLE_ENDIAN_H

#include <cstdint>

// The low `bytes` bytes of `value`.
inline void put_le(uint8_t *out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++) {
        out[i] = static_cast<uint8_t>((value >> (8 * i)) & 0xff);
    }
}

inline void put_le32(uint8_t *out, int32_t value)
{
    put_le(out, static_cast<uint32_t>(value), 4);
}

inline uint32_t get_le_u32(const uint8_t *in)
{
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
           static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

inline int32_t get_le32(const uint8_t *in)
{
    const uint32_t bits = get_le_u32(in);
    // Two's complement spelt out: a plain conversion of a value above INT32_MAX is not portable.
    if (bits <= static_cast<uint32_t>(INT32_MAX)) {
        return static_cast<int32_t>(bits);
    }
    return -static_cast<int32_t>(~bits) - 1;
}

#endif
