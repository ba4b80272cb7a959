// int_math.h -- integer helpers the rules and the drawing use so that any stored value, however
// wild, gives a defined result: floor shifts that never shift a negative value, floor remainders,
// wrapping and saturating sums, and the test for the 32-bit range.
#ifndef ORBITSHARD_INT_MATH_H
#define ORBITSHARD_INT_MATH_H

#include <cstdint>

// value >> bits rounding toward minus infinity; a negative value is mirrored onto -1 - value,
// which is never negative and never overflows, so no negative value is ever shifted.
inline int32_t floor_shift(int32_t value, int bits)
{
    return value >= 0 ? value >> bits : -1 - ((-1 - value) >> bits);
}

// The remainder of value / divisor (divisor above 0) in 0..divisor - 1: the same place on a
// wrap-around span or turn, also for a negative value.
inline int64_t floor_mod(int64_t value, int64_t divisor)
{
    const int64_t rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

inline bool fits_32_bits(int64_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

// The low 32 bits of value as a signed number (two's complement wrap-around).
inline int32_t wrap_to_int32(int64_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    if (bits < 0x80000000u) {
        return static_cast<int32_t>(bits);
    }
    return static_cast<int32_t>(bits - 0x80000000u) + INT32_MIN;
}

inline int32_t wrap_add(int32_t a, int32_t b)
{
    return wrap_to_int32(static_cast<int64_t>(a) + b);
}

inline int32_t saturate_to_int32(int64_t value)
{
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

inline int32_t saturating_add(int32_t a, int32_t b)
{
    return saturate_to_int32(static_cast<int64_t>(a) + b);
}

#endif
