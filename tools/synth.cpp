// synth.cpp -- oscillators, filters, envelopes and the finishing of a sound, in integers.
#include "synth.h"

#include <algorithm>
#include <cstdlib>

#include "fixed_point.h"

namespace media {

namespace {

// Generates and shapes sound in integer fixed point, with Q30 for waves and gains, Q16 for
// frequencies and 32-bit phases whose wraparound is one full turn. An oscillator's phase is what
// additive_sample takes, and to_sample brings its Q30 result to sample scale, where the filters,
// gains, clipping and mixing work. The oscillator and the filters carry state from one sample to
// the next, so samples must be fed in order. Last comes finish, which turns a whole signal into
// 16-bit PCM.
constexpr int64_t TWO_OVER_PI_Q30 = 683565276;
constexpr int64_t FOUR_OVER_PI_Q30 = 1367130551;
constexpr int64_t EIGHT_OVER_PI_SQUARED_Q30 = 870342340;
constexpr int64_t TWO_PI_OVER_LN2_Q16 = 594066;
constexpr int FILTER_STATE_BITS = 8;
constexpr int COEFFICIENT_BITS = 24;

} // namespace

int samples_for_ms(int ms, int rate)
{
    return static_cast<int>(round_div(int64_t{ms} * rate, 1000));
}

int64_t hz(int64_t whole_hz)
{
    return whole_hz * Q16_ONE;
}

int32_t to_sample(int64_t value_q30)
{
    return static_cast<int32_t>(round_shift(value_q30 * FULL_SCALE, Q30_BITS));
}

// Sums the harmonics below limit_hz, so none can fold back as aliasing; a sine is returned
// directly and ignores the limit. A frequency of zero or less skips the loop, which would
// otherwise never end, and gives silence.
int64_t additive_sample(Waveform waveform, uint32_t phase, int64_t hz_q16, int limit_hz)
{
    if (waveform == Waveform::SINE) {
        return sine_q30(phase);
    }
    const int64_t limit_q16 = int64_t{limit_hz} * Q16_ONE;
    int64_t sum = 0;
    for (int k = 1; hz_q16 > 0 && k * hz_q16 < limit_q16; k++) {
        const bool odd = k % 2 == 1;
        // Overflow here drops whole turns, so each harmonic stays locked to the fundamental.
        const uint32_t partial_phase = phase * static_cast<uint32_t>(k);
        int64_t partial = 0;
        switch (waveform) {
        case Waveform::SAW:
            partial = round_div(sine_q30(partial_phase), k);
            break;
        case Waveform::SQUARE:
            partial = odd ? round_div(sine_q30(partial_phase), k) : 0;
            break;
        case Waveform::TRIANGLE:
            partial = odd ? round_div(sine_q30(partial_phase), k * k) : 0;
            // A triangle's odd harmonics alternate in sign: 3, 7 and 11 are negative.
            partial = (k % 4 == 3) ? -partial : partial;
            break;
        case Waveform::SINE:
            break;
        }
        // Harmonics keep full strength up to three quarters of the limit, then fade linearly to
        // zero, so one crossing the limit in a glide does not click. At 1000 Hz with a limit of
        // 10000, the ninth has a weight of 0.4.
        const int64_t taper =
            clamp(round_div((limit_q16 - k * hz_q16) * 4 * Q16_ONE, limit_q16), 0, Q16_ONE);
        sum += round_shift(partial * taper, Q16_BITS);
    }
    switch (waveform) {
    case Waveform::SAW:
        return round_shift(sum * TWO_OVER_PI_Q30, Q30_BITS);
    case Waveform::TRIANGLE:
        return round_shift(sum * EIGHT_OVER_PI_SQUARED_Q30, Q30_BITS);
    default:
        return round_shift(sum * FOUR_OVER_PI_Q30, Q30_BITS);
    }
}

// Returns the phase before advancing it. Since phase accumulates, the frequency may change on each
// call without a jump in the wave.
uint32_t Oscillator::tick(int64_t hz_q16, int rate)
{
    const uint32_t now = phase;
    phase += phase_step(hz_q16, rate);
    return now;
}

void StateVariableFilter::tune(int cutoff_hz, int64_t damping_q16, int rate)
{
    // f = 2 sin(pi fc / (2 rate)) for the doubled rate; kept below 0.4 of the rate for stability.
    const int64_t cutoff = clamp(cutoff_hz, 1, rate * 2 / 5);
    const uint32_t phase = static_cast<uint32_t>(round_div(cutoff * (int64_t{1} << 30), rate));
    // Shifting one bit less than the change of format needs supplies the factor 2. A cutoff of a
    // third of the rate is 30 degrees, so f is 1.0. The filter's state is left alone, so it can be
    // retuned while sounding.
    frequency_q24_ = round_shift(sine_q30(phase), Q30_BITS - COEFFICIENT_BITS - 1);
    damping_q24_ = damping_q16 * (int64_t{1} << (COEFFICIENT_BITS - Q16_BITS));
}

StateVariableFilter::Output StateVariableFilter::process(int32_t input)
{
    const int64_t x = int64_t{input} * (1 << FILTER_STATE_BITS);
    int64_t high = 0;
    // Each input sample is run through twice, which is the doubled rate tune() assumes. The order
    // matters: high uses the new low, and band then uses the new high.
    for (int pass = 0; pass < 2; pass++) {
        low_ += round_shift(frequency_q24_ * band_, COEFFICIENT_BITS);
        high = x - low_ - round_shift(damping_q24_ * band_, COEFFICIENT_BITS);
        band_ += round_shift(frequency_q24_ * high, COEFFICIENT_BITS);
    }
    return Output{static_cast<int32_t>(round_shift(low_, FILTER_STATE_BITS)),
                  static_cast<int32_t>(round_shift(band_, FILTER_STATE_BITS)),
                  static_cast<int32_t>(round_shift(high, FILTER_STATE_BITS))};
}

// The coefficient is the share of the gap to the input closed at each sample; it is one half when
// the cutoff is about 1/9.06 of the rate.
void OnePoleLowpass::tune(int cutoff_hz, int rate)
{
    // a = 1 - e^(-2 pi fc / rate), with e^-y written as 2^(-y / ln 2).
    const int64_t exponent_q16 = -round_div(int64_t{cutoff_hz} * TWO_PI_OVER_LN2_Q16, rate);
    coefficient_q24_ = round_shift(Q30_ONE - exp2_q30(exponent_q16), Q30_BITS - COEFFICIENT_BITS);
}

int32_t OnePoleLowpass::process(int32_t input)
{
    const int64_t x = int64_t{input} * (1 << FILTER_STATE_BITS);
    state_ += round_shift((x - state_) * coefficient_q24_, COEFFICIENT_BITS);
    return static_cast<int32_t>(round_shift(state_, FILTER_STATE_BITS));
}

// The gain halves every half_life, so it is a quarter after two. Both arguments share one unit,
// and half_life must not be zero.
int64_t decay_q30(int64_t t, int64_t half_life)
{
    return exp2_q30(-round_div(t * Q16_ONE, half_life));
}

// The distance to the target decays, not the value: from 200 to 50, one half-life gives 125.
int64_t glide(int64_t from_q16, int64_t to_q16, int64_t t, int64_t half_life)
{
    return to_q16 + round_shift((from_q16 - to_q16) * decay_q30(t, half_life), Q30_BITS);
}

int64_t smooth_rise_q30(int64_t t, int64_t length)
{
    // Testing this first makes t = 0 silent even for a length of zero, and the two tests together
    // keep a zero length out of the division.
    if (t <= 0) {
        return 0;
    }
    if (t >= length) {
        return Q30_ONE;
    }
    // sin^2 of a quarter turn scaled to the ramp: (1 - cos(pi t / length)) / 2.
    const uint32_t phase = static_cast<uint32_t>(round_div(t * (int64_t{1} << 30), length));
    const int64_t s = sine_q30(phase);
    return round_shift(s * s, Q30_BITS);
}

int32_t apply_gain(int64_t value, int64_t gain_q30)
{
    return static_cast<int32_t>(round_shift(value * gain_q30, Q30_BITS));
}

int32_t soft_clip(int64_t value)
{
    // y = x - 4x^3 / (27 F^2) reaches F with a flat top at x = 1.5 F.
    constexpr int64_t knee = FULL_SCALE * 3 / 2;
    if (value >= knee) {
        return FULL_SCALE;
    }
    if (value <= -knee) {
        return -FULL_SCALE;
    }
    // One FULL_SCALE is divided out here and the other below, which keeps the products smaller. An
    // input of FULL_SCALE comes out at 23/27 of it.
    const int64_t cube = round_div(value * value, FULL_SCALE) * value;
    return static_cast<int32_t>(value - round_div(4 * cube, 27 * int64_t{FULL_SCALE}));
}

// Adds to what the target already holds and never lengthens it; source samples that fall before
// its start or past its end are dropped.
void mix_into(Signal &target, const Signal &source, int offset, int64_t gain_q30)
{
    for (size_t i = 0; i < source.size(); i++) {
        const int64_t at = int64_t{offset} + static_cast<int64_t>(i);
        if (at >= 0 && at < static_cast<int64_t>(target.size())) {
            target[static_cast<size_t>(at)] += apply_gain(source[i], gain_q30);
        }
    }
}

Pcm16 finish(Signal signal, int fade_in, int fade_out, int peak_tenths_db)
{
    const int64_t count = static_cast<int64_t>(signal.size());
    std::vector<int64_t> window_q16(signal.size());
    int64_t sum = 0;
    int64_t window_sum = 0;
    for (int64_t i = 0; i < count; i++) {
        const int64_t rise = smooth_rise_q30(i, fade_in);
        // Counting from the last sample makes the window zero there, as it is at the first.
        const int64_t fall = smooth_rise_q30(count - 1 - i, fade_out);
        const int64_t window = round_shift(round_shift(rise * fall, Q30_BITS), Q30_BITS - Q16_BITS);
        window_q16[static_cast<size_t>(i)] = window;
        const size_t at = static_cast<size_t>(i);
        signal[at] = static_cast<int32_t>(round_shift(signal[at] * window, Q16_BITS));
        sum += signal[at];
        window_sum += window;
    }
    // Taking the mean out in the shape of the window keeps both ends at zero.
    const int64_t mean_q8 = window_sum > 0 ? round_div(sum * (int64_t{1} << 24), window_sum) : 0;
    int64_t peak = 0;
    for (int64_t i = 0; i < count; i++) {
        const size_t at = static_cast<size_t>(i);
        signal[at] -= static_cast<int32_t>(round_shift(mean_q8 * window_q16[at], 24));
        // The peak is measured after the mean is removed, because that shifts the samples.
        peak = std::max<int64_t>(peak, std::llabs(signal[at]));
    }
    const int64_t target = round_shift(FULL_SCALE * decibels_to_gain_q30(peak_tenths_db), Q30_BITS);
    Pcm16 pcm(signal.size());
    for (int64_t i = 0; i < count; i++) {
        const size_t at = static_cast<size_t>(i);
        // Scales the loudest sample to the target, up or down; a silent signal stays zero instead
        // of dividing by zero.
        const int64_t levelled = peak > 0 ? round_div(int64_t{signal[at]} * target, peak) : 0;
        pcm[at] = static_cast<int16_t>(clamp(levelled, -FULL_SCALE, FULL_SCALE));
    }
    return pcm;
}

} // namespace media
