// fixed_point.h -- integer arithmetic for the media generator: every value that reaches a file
// comes from these exactly rounded steps, so the output is the same on every machine.
#ifndef ORBITSHARD_MEDIA_FIXED_POINT_H
#define ORBITSHARD_MEDIA_FIXED_POINT_H

#include <cstdint>

namespace media {

constexpr int Q30_BITS = 30;
constexpr int64_t Q30_ONE = int64_t{1} << Q30_BITS; // 1.0 in Q30
constexpr int Q16_BITS = 16;
constexpr int64_t Q16_ONE = int64_t{1} << Q16_BITS; // 1.0 in Q16
constexpr uint64_t PHASE_TURN = uint64_t{1} << 32;  // a full cycle of a 32-bit phase

// value / 2^bits, rounded half away from zero (never shifts a negative value).
int64_t round_shift(int64_t value, int bits);
// numerator / denominator, rounded half away from zero; denominator > 0.
int64_t round_div(int64_t numerator, int64_t denominator);
// numerator / denominator rounded toward minus infinity; denominator > 0.
int64_t floor_div(int64_t numerator, int64_t denominator);
int64_t clamp(int64_t value, int64_t low, int64_t high);

// Sine of a 32-bit phase (a full turn is 2^32), in Q30.
int64_t sine_q30(uint32_t phase);
// 2^(exponent / 65536) in Q30, for exponents from -62 to +31 octaves.
int64_t exp2_q30(int64_t exponent_q16);
// Amplitude (Q30) of a level given in tenths of a dB.
int64_t decibels_to_gain_q30(int tenths_of_db);
// The largest r with r * r <= value.
int64_t integer_sqrt(int64_t value);

// Phase step per sample of a tone of `hz_q16` Hz (Q16) at `rate` samples per second.
uint32_t phase_step(int64_t hz_q16, int rate);
// The phase of an angle in whole degrees, of either sign.
uint32_t degrees_to_phase(int64_t degrees);
// Frequency in Q16 Hz of a MIDI note number, with an offset in 1/65536 semitones.
int64_t note_hz_q16(int note, int64_t detune_q16 = 0);

} // namespace media

#endif
