// synth.h -- the building blocks every sound is made of: band-limited oscillators, noise
// filters, envelopes, and the finishing steps (fades, DC removal, peak level, 16-bit rounding).
#ifndef ORBITSHARD_MEDIA_SYNTH_H
#define ORBITSHARD_MEDIA_SYNTH_H

#include <cstdint>
#include <vector>

namespace media {

// Samples at full scale +-32767, held wider so that sums may overshoot until they are levelled.
using Signal = std::vector<int32_t>;
using Pcm16 = std::vector<int16_t>;

constexpr int FULL_SCALE = 32767;

int samples_for_ms(int ms, int rate);
// A whole number of Hz as the oscillators take it (Q16).
int64_t hz(int64_t whole_hz);
// A Q30 value (about -1 .. 1) as a sample at full scale.
int32_t to_sample(int64_t value_q30);

// The shapes the additive oscillator can build, each from its own harmonic series.
enum class Waveform { SINE, TRIANGLE, SQUARE, SAW };

// One sample (Q30, about -1 .. 1) of `waveform` at `phase` for a tone of `hz_q16` Hz. Partials
// fade out between three quarters of `limit_hz` and `limit_hz`, so that as the pitch moves none
// appears or vanishes at once.
int64_t additive_sample(Waveform waveform, uint32_t phase, int64_t hz_q16, int limit_hz);

// A phase that advances by a step that may change from sample to sample.
struct Oscillator {
    uint32_t phase = 0;
    // Returns the current phase, then advances it by one sample of `hz_q16` at `rate`.
    uint32_t tick(int64_t hz_q16, int rate);
};

// Two-times oversampled state-variable filter: low, band and high pass at once.
class StateVariableFilter {
public:
    struct Output {
        int32_t low;
        int32_t band;
        int32_t high;
    };
    // `damping_q16` is 1/Q in Q16: 2.0 is gentle, 0.2 rings.
    void tune(int cutoff_hz, int64_t damping_q16, int rate);
    Output process(int32_t input);

private:
    int64_t frequency_q24_ = 0;
    int64_t damping_q24_ = 0;
    int64_t low_ = 0;  // in 1/256 sample units
    int64_t band_ = 0; // in 1/256 sample units
};

// One-pole low pass, for smoothing noise into rumbles.
class OnePoleLowpass {
public:
    void tune(int cutoff_hz, int rate);
    int32_t process(int32_t input);

private:
    int64_t coefficient_q24_ = 0;
    int64_t state_ = 0; // in 1/256 sample units
};

// 2^(-t / half_life) in Q30: the decay of struck and plucked sounds.
int64_t decay_q30(int64_t t, int64_t half_life);
// An exponential glide from `from_q16` to `to_q16` (any unit), halving the gap every `half_life`.
int64_t glide(int64_t from_q16, int64_t to_q16, int64_t t, int64_t half_life);
// A raised-cosine rise from 0 at t = 0 to Q30_ONE at t = length.
int64_t smooth_rise_q30(int64_t t, int64_t length);
// `value` scaled by a Q30 gain, rounded.
int32_t apply_gain(int64_t value, int64_t gain_q30);
// A gentle saturation that keeps small values and bends large ones below FULL_SCALE.
int32_t soft_clip(int64_t value);

void mix_into(Signal &target, const Signal &source, int offset, int64_t gain_q30);

// Fades both ends to exactly zero over raised-cosine ramps, removes the mean (without moving the
// ends), and levels the loudest sample to `peak_tenths_db` below full scale.
Pcm16 finish(Signal signal, int fade_in, int fade_out, int peak_tenths_db);

} // namespace media

#endif
