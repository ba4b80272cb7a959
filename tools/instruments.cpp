// instruments.cpp -- synthesises the module's samples. Drums are struck noise and falling sines
// at the device rate. Pitched voices are sums of harmonics with exact integer phase steps, so
// that a loop of whole cycles joins without a click; their envelopes freeze at the loop start.
#include "instruments.h"

#include <algorithm>
#include <cstddef>

#include "fixed_point.h"
#include "random.h"
#include "synth.h"

namespace media {

namespace {

constexpr int DRUM_RATE = 16000;
// Low enough that the song's loudest note adds little to the effects' loudest moment, so the mix
// keeps its headroom, yet the song stays a few dB under the effects in play.
constexpr int DRUM_PEAK_TENTHS_DB = -115;
constexpr int VOICE_PEAK_TENTHS_DB = -115;

int ms(int milliseconds)
{
    return samples_for_ms(milliseconds, DRUM_RATE);
}

int64_t envelope_product(int64_t a_q30, int64_t b_q30)
{
    return round_shift(a_q30 * b_q30, Q30_BITS);
}

S3mSample drum(const char *name, const char *file_name, Signal signal, int fade_out_ms, int volume)
{
    S3mSample sample;
    sample.name = name;
    sample.file_name = file_name;
    sample.data = finish(std::move(signal), 1, ms(fade_out_ms), DRUM_PEAK_TENTHS_DB);
    sample.volume = volume;
    sample.middle_c_rate = DRUM_RATE;
    return sample;
}

// --- Drums.

S3mSample make_kick()
{
    const int length = ms(340);
    Signal out(static_cast<size_t>(length));
    Random random(0x4B1C4u);
    OnePoleLowpass click_filter;
    click_filter.tune(3200, DRUM_RATE);
    Oscillator body;
    for (int t = 0; t < length; t++) {
        const int64_t pitch = glide(hz(170), hz(47), t, ms(22));
        const int64_t envelope = envelope_product(smooth_rise_q30(t, 8), decay_q30(t, ms(95)));
        const int64_t tone = envelope_product(sine_q30(body.tick(pitch, DRUM_RATE)), envelope);
        const int32_t click = apply_gain(click_filter.process(random.noise()), decay_q30(t, ms(2)));
        out[static_cast<size_t>(t)] = soft_clip(to_sample(tone) * 5 / 4 + click / 2);
    }
    return drum("kick", "kick.raw", out, 40, 64);
}

S3mSample make_snare()
{
    const int length = ms(260);
    Signal out(static_cast<size_t>(length));
    Random random(0x54A2Eu);
    StateVariableFilter rattle;
    rattle.tune(2600, Q16_ONE, DRUM_RATE);
    Oscillator low_skin;
    Oscillator high_skin;
    for (int t = 0; t < length; t++) {
        const int64_t skin_envelope = envelope_product(smooth_rise_q30(t, 4), decay_q30(t, ms(24)));
        const int64_t skin =
            sine_q30(low_skin.tick(glide(hz(230), hz(185), t, ms(10)), DRUM_RATE)) +
            sine_q30(high_skin.tick(hz(340), DRUM_RATE)) / 2;
        const StateVariableFilter::Output noise = rattle.process(random.noise());
        const int64_t noise_envelope =
            envelope_product(smooth_rise_q30(t, 4), decay_q30(t, ms(68)));
        out[static_cast<size_t>(t)] = to_sample(envelope_product(skin, skin_envelope)) * 7 / 10 +
                                      apply_gain(noise.band + noise.high / 2, noise_envelope);
    }
    return drum("snare", "snare.raw", out, 60, 64);
}

Signal metal_noise(uint32_t seed, int length, int half_life_ms, int cutoff_hz)
{
    Signal out(static_cast<size_t>(length));
    Random random(seed);
    StateVariableFilter shimmer;
    shimmer.tune(cutoff_hz, Q16_ONE * 7 / 10, DRUM_RATE);
    for (int t = 0; t < length; t++) {
        const StateVariableFilter::Output noise = shimmer.process(random.noise());
        const int64_t envelope =
            envelope_product(smooth_rise_q30(t, 3), decay_q30(t, ms(half_life_ms)));
        out[static_cast<size_t>(t)] = apply_gain(noise.high + noise.band / 3, envelope);
    }
    return out;
}

S3mSample make_closed_hat()
{
    return drum("closed hat", "hatc.raw", metal_noise(0x4A7C1u, ms(70), 11, 6000), 20, 48);
}

S3mSample make_open_hat()
{
    return drum("open hat", "hato.raw", metal_noise(0x4A70Eu, ms(320), 75, 5600), 80, 48);
}

S3mSample make_crash()
{
    return drum("crash", "crash.raw", metal_noise(0xC2A5Bu, ms(1400), 330, 4400), 400, 44);
}

// --- Pitched voices. A voice is built at middle C with a period of a power-of-two samples.
struct VoiceShape {
    int period;      // samples per cycle at middle C
    int loop_start;  // samples of attack before the loop (a multiple of the period)
    int loop_length; // 0: one-shot; otherwise a power of two, a multiple of the period
    int harmonics;
    int saw_percent;    // the mix of partials: saw (all) ...
    int square_percent; // ... and square (odd only)
    int attack_samples;
    int attack_brightness;    // the harmonic where the roll-off starts, at the first sample ...
    int sustain_brightness;   // ... and at the loop start and after
    int brightness_half_life; // samples
    int amplitude_half_life;  // 0: no decay
    int sustain_percent;      // the level the decay settles at
    int detune_cycles;        // the chorus voice gains this many cycles over the loop; 0: none
    int one_shot_length;      // total length of a one-shot voice
};

// Roll-off weight (Q16) of harmonic k for a brightness c: 1 / (1 + (k / c)^4).
int64_t rolloff_q16(int k, int64_t brightness_q16)
{
    const int64_t ratio = round_div(int64_t{k} * Q16_ONE * Q16_ONE, brightness_q16);
    const int64_t squared = round_shift(ratio * ratio, Q16_BITS);
    const int64_t fourth = round_shift(squared * squared, Q16_BITS);
    return round_div(Q16_ONE * Q16_ONE, Q16_ONE + fourth);
}

int64_t partial_weight_q16(const VoiceShape &shape, int k)
{
    int64_t weight = round_div(int64_t{shape.saw_percent} * Q16_ONE, 100 * k);
    if (k % 2 == 1) {
        weight += round_div(int64_t{shape.square_percent} * Q16_ONE, 100 * k);
    }
    return weight;
}

int64_t voice_sample(const VoiceShape &shape, uint64_t t, uint32_t step, int64_t brightness_q16)
{
    int64_t sum = 0;
    const uint32_t phase = static_cast<uint32_t>((t * step) & 0xFFFFFFFFu);
    for (int k = 1; k <= shape.harmonics; k++) {
        const int64_t weight =
            round_shift(partial_weight_q16(shape, k) * rolloff_q16(k, brightness_q16), Q16_BITS);
        sum += round_shift(sine_q30(phase * static_cast<uint32_t>(k)) * weight, Q16_BITS);
    }
    return sum;
}

Pcm16 render_voice(const VoiceShape &shape)
{
    const int length =
        shape.loop_length > 0 ? shape.loop_start + shape.loop_length : shape.one_shot_length;
    const uint32_t step = static_cast<uint32_t>(PHASE_TURN / static_cast<uint64_t>(shape.period));
    const uint64_t cycles =
        shape.loop_length > 0 ? static_cast<uint64_t>(shape.loop_length / shape.period) : 0;
    const uint32_t chorus_step =
        cycles > 0 ? static_cast<uint32_t>(PHASE_TURN / static_cast<uint64_t>(shape.loop_length) *
                                           (cycles + static_cast<uint64_t>(shape.detune_cycles)))
                   : 0;
    Signal out(static_cast<size_t>(length));
    for (int t = 0; t < length; t++) {
        // Envelopes move during the attack and hold still in the loop, which is thus periodic.
        const int frozen = shape.loop_length > 0 ? std::min(t, shape.loop_start) : t;
        const int64_t brightness_q16 =
            glide(int64_t{shape.attack_brightness} * Q16_ONE,
                  int64_t{shape.sustain_brightness} * Q16_ONE, frozen, shape.brightness_half_life);
        int64_t level = smooth_rise_q30(frozen, shape.attack_samples);
        if (shape.amplitude_half_life > 0) {
            const int64_t settle = glide(Q30_ONE, Q30_ONE * shape.sustain_percent / 100, frozen,
                                         shape.amplitude_half_life);
            level = envelope_product(level, settle);
        }
        int64_t wave = voice_sample(shape, static_cast<uint64_t>(t), step, brightness_q16);
        if (shape.detune_cycles != 0) {
            wave = (wave +
                    voice_sample(shape, static_cast<uint64_t>(t), chorus_step, brightness_q16)) /
                   2;
        }
        out[static_cast<size_t>(t)] = to_sample(envelope_product(wave, level));
    }
    if (shape.loop_length > 0) {
        // A looped voice keeps its own ends: the loop must stay seamless, so no fades or mean.
        int64_t peak = 1;
        for (const int32_t value : out) {
            peak = std::max<int64_t>(peak, value < 0 ? -int64_t{value} : value);
        }
        const int64_t target =
            round_shift(FULL_SCALE * decibels_to_gain_q30(VOICE_PEAK_TENTHS_DB), Q30_BITS);
        Pcm16 pcm(out.size());
        for (size_t i = 0; i < out.size(); i++) {
            pcm[i] = static_cast<int16_t>(round_div(int64_t{out[i]} * target, peak));
        }
        return pcm;
    }
    return finish(std::move(out), 8, shape.one_shot_length / 5, VOICE_PEAK_TENTHS_DB);
}

uint32_t middle_c_rate(int period)
{
    return static_cast<uint32_t>(round_shift(note_hz_q16(S3M_MIDDLE_C) * period, Q16_BITS));
}

S3mSample voice(const char *name, const char *file_name, const VoiceShape &shape, int volume)
{
    S3mSample sample;
    sample.name = name;
    sample.file_name = file_name;
    sample.data = render_voice(shape);
    sample.looped = shape.loop_length > 0;
    sample.loop_start = static_cast<uint32_t>(shape.loop_start);
    sample.loop_end = static_cast<uint32_t>(shape.loop_start + shape.loop_length);
    sample.volume = volume;
    sample.middle_c_rate = middle_c_rate(shape.period);
    return sample;
}

// A growling saw-and-square bass whose filter closes after the pluck.
const VoiceShape BASS_SHAPE = {128, 8192, 1024, 40, 100, 35, 40, 22, 6, 1800, 3000, 70, 0, 0};
// A bright pulse-like lead with a slow chorus.
const VoiceShape LEAD_SHAPE = {64, 1024, 16384, 16, 45, 100, 160, 10, 6, 300, 0, 100, 1, 0};
// A short square pluck for the arpeggios.
const VoiceShape ARPEGGIO_SHAPE = {64, 0, 0, 14, 20, 100, 16, 14, 3, 700, 1200, 0, 0, 6144};
// A soft chorused saw pad that swells in.
const VoiceShape PAD_SHAPE = {64, 3072, 16384, 14, 100, 0, 3072, 4, 4, 1000, 0, 100, 2, 0};

} // namespace

std::vector<S3mSample> make_instruments()
{
    return {
        make_kick(),
        make_snare(),
        make_closed_hat(),
        make_open_hat(),
        make_crash(),
        voice("bass", "bass.raw", BASS_SHAPE, 64),
        voice("lead", "lead.raw", LEAD_SHAPE, 64),
        voice("arpeggio", "arp.raw", ARPEGGIO_SHAPE, 64),
        voice("pad", "pad.raw", PAD_SHAPE, 64),
    };
}

} // namespace media
