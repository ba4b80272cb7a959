// fixed_point.cpp -- exactly rounded integer arithmetic, a sine table built from an integer
// series, and a power of two from an integer polynomial (no C library maths anywhere).
#include "fixed_point.h"

#include <array>

namespace media {

namespace {

constexpr int64_t PI_Q30 = 3373259426;      // pi * 2^30
constexpr int64_t LN2_Q30 = 744261118;      // ln 2 * 2^30
constexpr int64_t LOG2_10_Q30 = 3566893132; // log2 10 * 2^30
constexpr int SINE_TABLE_BITS = 12;
constexpr int SINE_TABLE_SIZE = 1 << SINE_TABLE_BITS; // entries per full turn
constexpr int SINE_FRACTION_BITS = 32 - SINE_TABLE_BITS;
// An upper bound: both series stop sooner once a term rounds to zero.
constexpr int SERIES_TERMS = 12;

// sin x for 0 <= x <= pi/2 (Q30) by its Taylor series, each term exactly rounded.
int64_t series_sine(int64_t x)
{
    const int64_t x_squared = round_shift(x * x, Q30_BITS);
    int64_t term = x;
    int64_t sum = x;
    for (int n = 1; n < SERIES_TERMS && term != 0; n++) {
        // Each term comes from the last, times -x^2 / (2n(2n + 1)), so n = 1 gives -x^3 / 6. With
        // x at most pi/2 the Q60 products stay below 2^62.
        term = -round_div(round_shift(term * x_squared, Q30_BITS), (2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// e^x for 0 <= x < ln 2 (Q30) by its Taylor series.
int64_t series_exp(int64_t x)
{
    int64_t term = Q30_ONE;
    int64_t sum = Q30_ONE;
    for (int n = 1; n < SERIES_TERMS && term != 0; n++) {
        term = round_div(round_shift(term * x, Q30_BITS), n);
        sum += term;
    }
    return sum;
}

// Only the first quarter is computed; the rest is mirrored from it, so the symmetry is exact. The
// extra last entry lets `sine_q30` read `index + 1` without wrapping.
std::array<int64_t, SINE_TABLE_SIZE + 1> build_sine_table()
{
    constexpr int quarter = SINE_TABLE_SIZE / 4;
    std::array<int64_t, SINE_TABLE_SIZE + 1> table{};
    for (int i = 0; i <= quarter; i++) {
        const int64_t angle = round_div(PI_Q30 * i, 2 * quarter);
        const int64_t value = series_sine(angle);
        table[i] = value;
        table[2 * quarter - i] = value;
        table[2 * quarter + i] = -value;
        table[SINE_TABLE_SIZE - i] = -value;
    }
    table[0] = 0;
    table[2 * quarter] = 0;
    table[SINE_TABLE_SIZE] = 0;
    return table;
}

// Filled during static initialisation, so a global's initialiser in another file must not rely on
// `sine_q30`: it could still read zeros.
const std::array<int64_t, SINE_TABLE_SIZE + 1> SINE_TABLE = build_sine_table();

} // namespace

// Halves round away from zero, alike for both signs: 3 shifted by 1 gives 2, and -3 gives -2.
// Shifting a negative value directly would round it towards minus infinity.
int64_t round_shift(int64_t value, int bits)
{
    if (bits <= 0) {
        return value;
    }
    if (bits >= 63) {
        return 0;
    }
    const int64_t half = int64_t{1} << (bits - 1);
    if (value >= 0) {
        return (value + half) >> bits;
    }
    return -((-value + half) >> bits);
}

// The denominator must be positive, since only the numerator's sign is handled. Halves go away
// from zero: -7 / 2 gives -4.
int64_t round_div(int64_t numerator, int64_t denominator)
{
    if (numerator >= 0) {
        return (numerator + denominator / 2) / denominator;
    }
    return -((-numerator + denominator / 2) / denominator);
}

// Division in C++ truncates towards zero, so a negative inexact quotient needs one less: -1 /
// 65536 gives -1, not 0. The denominator must be positive.
int64_t floor_div(int64_t numerator, int64_t denominator)
{
    const int64_t quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) {
        return quotient - 1;
    }
    return quotient;
}

int64_t clamp(int64_t value, int64_t low, int64_t high)
{
    if (value < low) {
        return low;
    }
    if (value > high) {
        return high;
    }
    return value;
}

int64_t sine_q30(uint32_t phase)
{
    // The top 12 bits choose the entry and the low 20 interpolate towards the next. Phase
    // 0x40000000 gives index 1024 and fraction 0, the crest.
    const uint32_t index = phase >> SINE_FRACTION_BITS;
    const int64_t fraction = phase & ((uint32_t{1} << SINE_FRACTION_BITS) - 1);
    const int64_t low = SINE_TABLE[index];
    const int64_t high = SINE_TABLE[index + 1];
    return low + round_shift((high - low) * fraction, SINE_FRACTION_BITS);
}

int64_t exp2_q30(int64_t exponent_q16)
{
    // Flooring keeps the fraction in 0 to 1, the range `series_exp` needs. An exponent of -0.5
    // splits into -1 octave and 0.5, giving 1.4142 halved, or 0.7071.
    const int64_t octaves = floor_div(exponent_q16, Q16_ONE);
    const int64_t fraction = exponent_q16 - octaves * Q16_ONE;
    const int64_t mantissa = series_exp(round_shift(fraction * LN2_Q30, Q16_BITS));
    if (octaves >= 0) {
        // The mantissa is at most about 2^31, so capping the shift at 31 keeps the result within
        // 64 bits.
        return mantissa << clamp(octaves, 0, 31);
    }
    return round_shift(mantissa, static_cast<int>(clamp(-octaves, 0, 63)));
}

// For -60 (-6 dB) the exponent comes to -65312, just under one octave down, and the gain to about
// 0.501.
int64_t decibels_to_gain_q30(int tenths_of_db)
{
    // 10^(dB / 20) = 2^(dB * log2(10) / 20); the level is in tenths, hence 200.
    const int64_t exponent_q16 = round_div(tenths_of_db * LOG2_10_Q30, 200 * (Q30_ONE >> Q16_BITS));
    return exp2_q30(exponent_q16);
}

// Finds the root one binary digit at a time, rounded down; zero and negative input give 0. For 10,
// `bit` starts at 4, `root` goes 0, 4, 3, and 3 is returned.
int64_t integer_sqrt(int64_t value)
{
    if (value <= 0) {
        return 0;
    }
    int64_t root = 0;
    int64_t bit = int64_t{1} << 62;
    while (bit > value) {
        bit >>= 2;
    }
    int64_t rest = value;
    while (bit != 0) {
        if (rest >= root + bit) {
            rest -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

// The phase advance per sample, with 2^32 as a full turn: 440 Hz at 16000 gives 118111601. The
// mask wraps it to whole turns, so a negative frequency steps backwards.
uint32_t phase_step(int64_t hz_q16, int rate)
{
    const int64_t step = round_div(hz_q16 * Q16_ONE, rate);
    return static_cast<uint32_t>(static_cast<uint64_t>(step) & 0xFFFFFFFFu);
}

uint32_t degrees_to_phase(int64_t degrees)
{
    // The remainder of a negative angle is negative, hence the added turn: -90 becomes 270.
    const int64_t turned = (degrees % 360 + 360) % 360;
    return static_cast<uint32_t>(round_div(turned * static_cast<int64_t>(PHASE_TURN), 360));
}

int64_t note_hz_q16(int note, int64_t detune_q16)
{
    constexpr int A4_NOTE = 69;
    constexpr int64_t A4_HZ = 440;
    const int64_t semitones_q16 = (note - A4_NOTE) * Q16_ONE + detune_q16;
    return round_shift(A4_HZ * exp2_q30(round_div(semitones_q16, 12)), Q30_BITS - Q16_BITS);
}

} // namespace media
