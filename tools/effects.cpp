// effects.cpp -- the game's effects: a zap, four rock blasts, the engine, the ship's explosion,
// the game-over lament and the extra-life chime. Levels are peaks in tenths of a dB, as designed
// for each effect alone; the mix's headroom is taken off all of them alike.
#include "effects.h"

#include <cstddef>
#include <utility>

#include "fixed_point.h"
#include "random.h"

namespace media {

namespace {

constexpr int RATE = EFFECT_RATE;
constexpr int BRIGHT_LIMIT_HZ = 7200; // partials stay below the device's 8 kHz limit

// The mixer adds the channels and the music and saturates. The loudest moment play allows (the
// last ship lost as a large rock breaks: the rock, the explosion, the lament three times at once,
// a shot, over the music's loudest note) stays at -1 dBFS or below with every effect this much
// under its designed peak; taking it off all alike keeps their balance.
constexpr int MIX_HEADROOM_TENTHS_DB = 90;

int ms(int milliseconds)
{
    return samples_for_ms(milliseconds, RATE);
}

int64_t percent(int64_t value, int64_t pct)
{
    return round_div(value * pct, 100);
}

// `finish` at the designed peak less the mix's headroom.
Pcm16 level_effect(Signal signal, int fade_in, int fade_out, int designed_peak_tenths_db)
{
    return finish(std::move(signal), fade_in, fade_out,
                  designed_peak_tenths_db - MIX_HEADROOM_TENTHS_DB);
}

// Grains of debris: sparse clicks at `per_second`, each of random size.
int32_t crackle(Random &random, int per_second)
{
    if (static_cast<int>(random.below(RATE)) < per_second) {
        return random.noise();
    }
    return 0;
}

// --- SHOT: a square wave diving from a high whistle, through a closing resonant filter.
Pcm16 make_shot()
{
    const int length = ms(120);
    Signal out(static_cast<std::size_t>(length));
    Oscillator tone;
    Oscillator body;
    StateVariableFilter filter;
    for (int t = 0; t < length; t++) {
        const int64_t pitch = glide(hz(2400), hz(330), t, ms(20));
        const int64_t wave =
            additive_sample(Waveform::SQUARE, tone.tick(pitch, RATE), pitch, BRIGHT_LIMIT_HZ);
        const int64_t under = sine_q30(body.tick(pitch / 2, RATE));
        const int64_t envelope =
            round_shift(decay_q30(t, ms(32)) * smooth_rise_q30(t, ms(2)), Q30_BITS);
        filter.tune(static_cast<int>(glide(6400, 900, t, ms(38))), Q16_ONE * 6 / 10, RATE);
        const int64_t mixed = percent(wave, 70) + percent(under, 40);
        out[static_cast<std::size_t>(t)] =
            filter.process(to_sample(round_shift(mixed * envelope, Q30_BITS))).low;
    }
    return level_effect(out, ms(1), ms(15), -60);
}

// --- ROCK_1 .. ROCK_4: filtered noise with a falling thump, longer and lower with size.
struct RockBlast {
    int length_ms;
    int cutoff_start_hz; // the noise's low pass opens here ...
    int cutoff_end_hz;   // ... and closes down to here
    int sweep_half_life_ms;
    int decay_half_life_ms; // of the noise
    int thump_start_hz;     // a sine falling under the noise
    int thump_end_hz;
    int thump_percent;
    int grains_per_second; // crackle of breaking rock
    int fade_out_ms;
    int peak_tenths_db;
    uint32_t seed;
};

const RockBlast ROCK_BLASTS[4] = {
    {150, 6000, 2200, 45, 26, 260, 160, 20, 1400, 30, -60, 0x0A57E101u},
    {300, 3600, 1000, 80, 52, 170, 95, 45, 900, 60, -55, 0x0A57E102u},
    {450, 2200, 480, 130, 88, 115, 62, 65, 550, 90, -50, 0x0A57E103u},
    {600, 1300, 220, 210, 140, 80, 36, 85, 320, 120, -45, 0x0A57E104u},
};

Pcm16 make_rock_blast(const RockBlast &blast)
{
    const int length = ms(blast.length_ms);
    Signal out(static_cast<std::size_t>(length));
    Random random(blast.seed);
    StateVariableFilter noise_filter;
    StateVariableFilter grain_filter;
    Oscillator thump;
    for (int t = 0; t < length; t++) {
        const int cutoff = static_cast<int>(
            glide(blast.cutoff_start_hz, blast.cutoff_end_hz, t, ms(blast.sweep_half_life_ms)));
        noise_filter.tune(cutoff, Q16_ONE * 11 / 10, RATE);
        grain_filter.tune(cutoff * 3 / 4, Q16_ONE / 2, RATE);
        const int64_t noise_envelope = round_shift(
            decay_q30(t, ms(blast.decay_half_life_ms)) * smooth_rise_q30(t, ms(1)), Q30_BITS);
        const int32_t noise = apply_gain(noise_filter.process(random.noise()).low, noise_envelope);
        const int32_t grains = apply_gain(
            grain_filter.process(crackle(random, blast.grains_per_second)).band, noise_envelope);
        const int64_t pitch = glide(hz(blast.thump_start_hz), hz(blast.thump_end_hz), t, ms(60));
        const int64_t thump_envelope = round_shift(
            decay_q30(t, ms(blast.decay_half_life_ms) * 3 / 2) * smooth_rise_q30(t, ms(3)),
            Q30_BITS);
        const int32_t body =
            to_sample(round_shift(sine_q30(thump.tick(pitch, RATE)) * thump_envelope, Q30_BITS));
        out[static_cast<std::size_t>(t)] =
            noise + grains / 2 + static_cast<int32_t>(percent(body, blast.thump_percent));
    }
    return level_effect(out, ms(1), ms(blast.fade_out_ms), blast.peak_tenths_db);
}

Pcm16 make_rock_1()
{
    return make_rock_blast(ROCK_BLASTS[0]);
}
Pcm16 make_rock_2()
{
    return make_rock_blast(ROCK_BLASTS[1]);
}
Pcm16 make_rock_3()
{
    return make_rock_blast(ROCK_BLASTS[2]);
}
Pcm16 make_rock_4()
{
    return make_rock_blast(ROCK_BLASTS[3]);
}

// --- THRUST: a low roar (two-pole noise and a fluttering low drone) that surges gently. The
// mixer does not loop it: the game starts it again once it has ended, up to a frame later. So
// it is long, and it begins and ends in a trough of the surge, where that short gap sounds like
// one more breath of the engine rather than a stutter.
constexpr int THRUST_SURGE_MS = 400;
constexpr int THRUST_SURGES = 8;
constexpr int THRUST_SURGE_DEPTH_PERCENT = 40; // the trough's dip below the crest

Pcm16 make_thrust()
{
    const int surge_period = ms(THRUST_SURGE_MS);
    const int length = surge_period * THRUST_SURGES;
    Signal out(static_cast<std::size_t>(length));
    Random random(0x7E57ACE5u);
    OnePoleLowpass first;
    OnePoleLowpass second;
    StateVariableFilter throb;
    first.tune(520, RATE);
    second.tune(380, RATE);
    throb.tune(95, Q16_ONE * 3 / 10, RATE);
    Oscillator drone;
    Oscillator flutter;
    const int64_t surge_depth_q30 = percent(Q30_ONE, THRUST_SURGE_DEPTH_PERCENT);
    for (int t = 0; t < length; t++) {
        const int32_t rumble = second.process(first.process(random.noise()));
        const int32_t resonance = throb.process(random.noise()).band;
        const int64_t flutter_q30 = sine_q30(flutter.tick(hz(31), RATE));
        const int64_t drone_gain = Q30_ONE * 3 / 4 + round_shift(flutter_q30, 2);
        const int32_t hum = to_sample(round_shift(
            additive_sample(Waveform::SAW, drone.tick(hz(58), RATE), hz(58), 420) * drone_gain,
            Q30_BITS));
        // A cosine from the trough (phase 0) up to the crest and back, once per surge.
        const uint64_t into_surge = static_cast<uint64_t>(t % surge_period);
        const auto surge_phase =
            static_cast<uint32_t>(into_surge * PHASE_TURN / static_cast<uint64_t>(surge_period));
        const int64_t cosine_q30 = sine_q30(surge_phase + static_cast<uint32_t>(PHASE_TURN / 4));
        const int64_t surge_q30 =
            Q30_ONE - round_shift(surge_depth_q30 * (Q30_ONE + cosine_q30), Q30_BITS + 1);
        out[static_cast<std::size_t>(t)] = apply_gain(
            soft_clip(int64_t{rumble} * 3 + resonance / 3 + percent(hum, 22)), surge_q30);
    }
    return level_effect(out, ms(8), ms(8), -100);
}

// --- SHIP_EXPLODE: a crack, a roaring body that darkens as it fades, a falling thump, debris
// and a long rumble underneath.
Pcm16 make_ship_explosion()
{
    const int length = ms(1350);
    Signal out(static_cast<std::size_t>(length));
    Random random(0xB00B1E55u);
    OnePoleLowpass crack_smoothing;
    StateVariableFilter body_filter;
    StateVariableFilter grain_filter;
    OnePoleLowpass rumble_first;
    OnePoleLowpass rumble_second;
    crack_smoothing.tune(1500, RATE);
    grain_filter.tune(1700, Q16_ONE * 7 / 10, RATE);
    rumble_first.tune(150, RATE);
    rumble_second.tune(110, RATE);
    Oscillator thump;
    for (int t = 0; t < length; t++) {
        const int32_t white = random.noise();
        const int32_t crack =
            apply_gain(white - crack_smoothing.process(white), decay_q30(t, ms(14)));

        body_filter.tune(static_cast<int>(glide(4200, 140, t, ms(260))), Q16_ONE * 9 / 10, RATE);
        const int64_t body_envelope =
            round_shift(smooth_rise_q30(t, ms(4)) * decay_q30(t, ms(300)), Q30_BITS);
        const int32_t body = apply_gain(body_filter.process(random.noise()).low, body_envelope);

        const int density =
            static_cast<int>(20 + round_shift(420 * decay_q30(t, ms(220)), Q30_BITS));
        const int32_t grains =
            apply_gain(grain_filter.process(crackle(random, density)).band, decay_q30(t, ms(380)));

        const int32_t rumble =
            apply_gain(rumble_second.process(rumble_first.process(random.noise())) * 4,
                       round_shift(smooth_rise_q30(t, ms(40)) * decay_q30(t, ms(520)), Q30_BITS));

        const int64_t pitch = glide(hz(95), hz(28), t, ms(150));
        const int32_t boom = to_sample(round_shift(
            sine_q30(thump.tick(pitch, RATE)) *
                round_shift(smooth_rise_q30(t, ms(3)) * decay_q30(t, ms(210)), Q30_BITS),
            Q30_BITS));

        const int64_t sum = int64_t{crack} * 3 / 4 + body + grains + rumble + percent(boom, 80);
        out[static_cast<std::size_t>(t)] = soft_clip(percent(sum, 120));
    }
    return level_effect(out, ms(1), ms(180), -35);
}

// --- GAME_OVER: three falling notes (G, E flat, C; the last sinking a semitone) on a soft
// triangle voice with a sub-octave, a late vibrato and one faint echo.
struct LamentNote {
    int start_ms;
    int length_ms;
    int note;       // MIDI note number
    int sink_cents; // the glide downwards over the note
};

const LamentNote LAMENT[] = {
    {0, 380, 67, 0},
    {330, 380, 63, 0},
    {660, 640, 60, 100},
};

constexpr int LAMENT_LENGTH_MS = 1350;
constexpr int LAMENT_ECHO_MS = 140;
constexpr int LAMENT_ECHO_PERCENT = 28;

Signal lament_note(const LamentNote &note)
{
    const int length = ms(note.length_ms);
    Signal out(static_cast<std::size_t>(length));
    Oscillator voice;
    Oscillator sub;
    Oscillator vibrato;
    for (int t = 0; t < length; t++) {
        const int64_t sink_q16 = -round_div(int64_t{note.sink_cents} * Q16_ONE *
                                                (Q30_ONE - decay_q30(t, ms(note.length_ms / 3))),
                                            100 * Q30_ONE);
        const int64_t depth_q16 =
            round_shift(Q16_ONE * 18 / 100 * smooth_rise_q30(t, ms(260)), Q30_BITS);
        const int64_t wobble =
            round_shift(sine_q30(vibrato.tick(hz(5), RATE)) * depth_q16, Q30_BITS);
        const int64_t pitch = note_hz_q16(note.note, sink_q16 + wobble);
        const int64_t wave =
            additive_sample(Waveform::TRIANGLE, voice.tick(pitch, RATE), pitch, BRIGHT_LIMIT_HZ) +
            percent(additive_sample(Waveform::SQUARE, sub.tick(pitch / 2, RATE), pitch / 2, 1400),
                    35);
        const int64_t envelope =
            round_shift(round_shift(smooth_rise_q30(t, ms(18)) * decay_q30(t, ms(420)), Q30_BITS) *
                            smooth_rise_q30(length - t, ms(60)),
                        Q30_BITS);
        out[static_cast<std::size_t>(t)] = to_sample(round_shift(wave * envelope, Q30_BITS));
    }
    return out;
}

Pcm16 make_game_over()
{
    Signal dry(static_cast<std::size_t>(ms(LAMENT_LENGTH_MS)));
    for (const LamentNote &note : LAMENT) {
        mix_into(dry, lament_note(note), ms(note.start_ms), Q30_ONE);
    }
    Signal out = dry;
    mix_into(out, dry, ms(LAMENT_ECHO_MS), percent(Q30_ONE, LAMENT_ECHO_PERCENT));
    OnePoleLowpass warmth;
    warmth.tune(3000, RATE);
    for (int32_t &sample : out) {
        sample = warmth.process(sample);
    }
    return level_effect(out, ms(2), ms(120), -120);
}

// --- EXTRA_LIFE: a bell struck on four rising notes of a major arpeggio.
struct BellPartial {
    int ratio_percent; // of the fundamental
    int level_percent;
    int half_life_ms;
};

const BellPartial BELL_PARTIALS[] = {
    {100, 100, 190}, {200, 38, 120}, {276, 22, 70}, {300, 14, 90}, {540, 8, 40},
};

const int CHIME_NOTES[] = {84, 88, 91, 96}; // C6, E6, G6, C7
constexpr int CHIME_STEP_MS = 85;
constexpr int CHIME_LENGTH_MS = 900;

Signal bell(int note, int length)
{
    Signal out(static_cast<std::size_t>(length));
    const int64_t fundamental = note_hz_q16(note);
    for (const BellPartial &partial : BELL_PARTIALS) {
        const int64_t pitch = percent(fundamental, partial.ratio_percent);
        if (pitch >= hz(BRIGHT_LIMIT_HZ)) {
            continue;
        }
        Oscillator oscillator;
        for (int t = 0; t < length; t++) {
            const int64_t envelope = round_shift(
                smooth_rise_q30(t, ms(2)) * decay_q30(t, ms(partial.half_life_ms)), Q30_BITS);
            const int64_t wave =
                percent(sine_q30(oscillator.tick(pitch, RATE)), partial.level_percent);
            out[static_cast<std::size_t>(t)] += to_sample(round_shift(wave * envelope, Q30_BITS));
        }
    }
    return out;
}

Pcm16 make_extra_life()
{
    const int length = ms(CHIME_LENGTH_MS);
    Signal out(static_cast<std::size_t>(length));
    int start = 0;
    for (const int note : CHIME_NOTES) {
        mix_into(out, bell(note, length - start), start, Q30_ONE);
        start += ms(CHIME_STEP_MS);
    }
    return level_effect(out, ms(1), ms(90), -60);
}

} // namespace

const Effect EFFECTS[9] = {
    {"bullet.wav", make_shot},
    {"ast1.wav", make_rock_1},
    {"ast2.wav", make_rock_2},
    {"ast3.wav", make_rock_3},
    {"ast4.wav", make_rock_4},
    {"thrust.wav", make_thrust},
    {"explode.wav", make_ship_explosion},
    {"gameover.wav", make_game_over},
    {"extralife.wav", make_extra_life},
};

} // namespace media
