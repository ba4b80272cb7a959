// test_sound.cpp -- the sound operations against the fake mixer (call by call) and, once,
// through SDL's disk audio driver into a file of real mixed samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "environment.h"
#include "harness.h"
#include "platform/media.h"
#include "platform/sound.h"
#include "platform/sound_handles.h"
#include "program_runner.h"
#include "world/world.h"

namespace {

using Log = std::vector<std::string>;

class SoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        harness::reset();
        harness::use_fake_effects();
        harness::reserved_channels = 1; // as init_media leaves the mixer
    }
};

TEST_F(SoundTest, SoundOffMakesNoMixerCall)
{
    sound_enabled = 0;
    for (bool engine_busy : {false, true}) {
        harness::channel_busy[0] = engine_busy;
        for (int id = -1; id <= EFFECT_COUNT; id++) {
            play_effect(static_cast<EffectId>(id));
        }
        play_thrust_sound();
        stop_thrust_sound();
        start_music();
    }
    EXPECT_EQ(harness::mixer_log, Log{});
}

TEST_F(SoundTest, EachEffectPlaysItsOwnChunkOnceOnAnyChannel)
{
    const Log expected = {"play SHOT",         "play ROCK_1",    "play ROCK_2",
                          "play ROCK_3",       "play ROCK_4",    "play THRUST",
                          "play SHIP_EXPLODE", "play GAME_OVER", "play EXTRA_LIFE"};
    for (int id = 0; id < EFFECT_COUNT; id++) {
        play_effect(static_cast<EffectId>(id));
    }
    EXPECT_EQ(harness::mixer_log, expected);
    for (const auto &timing : harness::play_timing) {
        EXPECT_EQ(timing, std::make_pair(0, -1)); // played once, in full
    }
}

TEST_F(SoundTest, IdOutsideTheTablePlaysNothing)
{
    for (int id : {-1, EFFECT_COUNT, 15, INT_MAX, INT_MIN}) {
        play_effect(static_cast<EffectId>(id));
        EXPECT_EQ(harness::mixer_log, Log{}) << "id " << id;
    }
}

TEST_F(SoundTest, EngineStartsOnChannelZeroOnlyWhenIdle)
{
    play_thrust_sound();
    EXPECT_EQ(harness::mixer_log, (Log{"playing 0", "play@0 THRUST"}));
    EXPECT_EQ(harness::play_timing, (std::vector<std::pair<int, int>>{{0, -1}}));
    EXPECT_TRUE(harness::channel_busy[0]);

    harness::mixer_log.clear();
    play_thrust_sound(); // the sample is still sounding: left alone
    EXPECT_EQ(harness::mixer_log, Log{"playing 0"});

    harness::mixer_log.clear();
    harness::channel_busy[0] = false; // the sample ended while the engine still fires
    play_thrust_sound();
    EXPECT_EQ(harness::mixer_log, (Log{"playing 0", "play@0 THRUST"}));
}

TEST_F(SoundTest, StopHaltsChannelZeroOnlyWhenBusy)
{
    stop_thrust_sound();
    EXPECT_EQ(harness::mixer_log, Log{"playing 0"});

    harness::channel_busy[0] = true;
    harness::mixer_log.clear();
    stop_thrust_sound();
    EXPECT_EQ(harness::mixer_log, (Log{"playing 0", "halt 0"}));
    EXPECT_FALSE(harness::channel_busy[0]);
}

// With channel 0 kept for the engine, an effect neither delays the engine nor is cut by it.
TEST_F(SoundTest, EffectsLeaveTheEngineChannelAlone)
{
    play_effect(SHOT);
    play_thrust_sound();
    stop_thrust_sound();
    EXPECT_EQ(harness::mixer_log, (Log{"play SHOT", "playing 0", "play@0 THRUST", "playing 0",
                                       "halt 0"}));
    EXPECT_TRUE(harness::channel_busy[1]); // the shot sounds on
    EXPECT_FALSE(harness::channel_busy[0]);
}

TEST_F(SoundTest, MusicStartsOnceAndIsNeverRestarted)
{
    start_music();
    EXPECT_EQ(harness::mixer_log, (Log{"playing_music", "music"}));
    harness::mixer_log.clear();
    start_music();
    EXPECT_EQ(harness::mixer_log, Log{"playing_music"});
}

// --- Real mixing through the disk driver.

constexpr int AUDIO_RATE = 16000;
constexpr int TONE_FRAMES = AUDIO_RATE / 4;
constexpr int16_t TONE_LEVEL = 12000;
constexpr int TONE_HALF_PERIOD = 20; // a 400 Hz square wave

void put_le(std::vector<uint8_t> &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++) {
        out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xff));
    }
}

// A loud square wave in the device's own format, so the mixer needs no conversion to load it.
std::vector<uint8_t> tone_wav()
{
    const uint32_t data_size = TONE_FRAMES * 2 * 2;
    std::vector<uint8_t> wav;
    for (char c : std::string("RIFF")) {
        wav.push_back(static_cast<uint8_t>(c));
    }
    put_le(wav, 36 + data_size, 4);
    for (char c : std::string("WAVEfmt ")) {
        wav.push_back(static_cast<uint8_t>(c));
    }
    put_le(wav, 16, 4);             // format chunk size
    put_le(wav, 1, 2);              // PCM
    put_le(wav, 2, 2);              // stereo
    put_le(wav, AUDIO_RATE, 4);
    put_le(wav, AUDIO_RATE * 4, 4); // bytes per second
    put_le(wav, 4, 2);              // bytes per frame
    put_le(wav, 16, 2);             // bits per sample
    for (char c : std::string("data")) {
        wav.push_back(static_cast<uint8_t>(c));
    }
    put_le(wav, data_size, 4);
    for (int frame = 0; frame < TONE_FRAMES; frame++) {
        const int16_t level = (frame / TONE_HALF_PERIOD) % 2 == 0 ? TONE_LEVEL : -TONE_LEVEL;
        put_le(wav, static_cast<uint16_t>(level), 2);
        put_le(wav, static_cast<uint16_t>(level), 2);
    }
    return wav;
}

int s16_at(const std::vector<uint8_t> &bytes, size_t at)
{
    const int bits = bytes[at] | bytes[at + 1] << 8;
    return bits >= 0x8000 ? bits - 0x10000 : bits;
}

TEST(SoundDiskTest, AnEffectIsMixedIntoTheOutputAfterSilence)
{
    harness::fake_mixer = false;
    harness::virtual_clock = false;
    const program_runner::ScratchDir scratch;
    const std::string output = scratch.file("mixed.raw");
    const ScopedEnv disk_driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv disk_file("SDL_DISKAUDIOFILE", output.c_str());

    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(AUDIO_RATE, AUDIO_S16LSB, 2, 256), 0) << SDL_GetError();
    Mix_ReserveChannels(1);
    const std::vector<uint8_t> wav = tone_wav();
    Mix_Chunk *tone = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    ASSERT_NE(tone, nullptr) << SDL_GetError();
    effects[SHOT] = tone;
    sound_enabled = 1;

    SDL_Delay(250);
    play_effect(SHOT);
    EXPECT_EQ(Mix_Playing(0), 0); // the engine channel stays free
    EXPECT_EQ(Mix_Playing(1), 1);
    SDL_Delay(750);
    Mix_CloseAudio();
    SDL_Quit();

    // The device may run at another rate than asked (SDL converts), so the checks are of order
    // and proportion, not of exact sample positions: silence, the loud tone once, silence.
    std::ifstream in(output, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int> levels; // the larger magnitude of each stereo frame
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        levels.push_back(std::max(std::abs(s16_at(bytes, at)), std::abs(s16_at(bytes, at + 2))));
    }
    ASSERT_FALSE(levels.empty());
    size_t first = 0;
    while (first < levels.size() && levels[first] == 0) {
        first++;
    }
    ASSERT_LT(first, levels.size()) << "the output holds silence only";
    size_t last = levels.size() - 1;
    while (levels[last] == 0) {
        last--;
    }
    const size_t tone_span = last - first + 1;
    size_t loud = 0;
    for (size_t i = first; i <= last; i++) {
        loud += levels[i] >= TONE_LEVEL / 2 ? 1 : 0;
    }
    EXPECT_GE(first, tone_span / 4) << "no silence before the effect";
    EXPECT_GE(levels.size() - 1 - last, tone_span / 4) << "the effect did not end (looped?)";
    EXPECT_GE(loud * 10, tone_span * 8) << "the effect is not the loud tone";
}

} // namespace
