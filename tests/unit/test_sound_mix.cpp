// test_sound_mix.cpp -- the mix a player hears, from the shipped media through the real mixer on
// SDL's disk audio driver: a held engine without dropouts, and the loudest moment under -1 dBFS.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "environment.h"
#include "harness.h"
#include "platform/log.h"
#include "platform/media.h"
#include "platform/pad.h"
#include "platform/sound.h"
#include "platform/sound_handles.h"
#include "program_runner.h"
#include "world/world.h"

namespace {

constexpr int FRAME_MS = 20; // the play loop's pace
constexpr int FULL_SCALE = 32767;
// -1 dBFS: 32767 * 10^(-1/20), rounded down.
constexpr int CEILING = 29204;

// What the mixer hands the device, seen by a post-mix hook: the loudest sample since the last
// reset, the number of stereo frames mixed and, up to the room given, the samples themselves
// (the room is made before the hook is set, so the audio thread never meets a reallocation).
std::atomic<int> loudest{0};
std::atomic<long> frames_mixed{0};
std::vector<int16_t> recording;
std::atomic<size_t> recorded{0};

void observe_mix(void *, Uint8 *stream, int length)
{
    const auto *samples = reinterpret_cast<const int16_t *>(stream);
    const size_t count = static_cast<size_t>(length) / sizeof(int16_t);
    int peak = loudest.load();
    for (size_t i = 0; i < count; i++) {
        peak = std::max(peak, std::abs(int{samples[i]}));
    }
    loudest.store(peak);
    const size_t at = recorded.load();
    const size_t take = std::min(count, recording.size() - at);
    std::copy(samples, samples + take, recording.begin() + static_cast<long>(at));
    recorded.store(at + take);
    frames_mixed.fetch_add(static_cast<long>(count / 2));
}

// The game's own start-up in a scratch copy of the shipped media, with the audio device on the
// disk driver (its file is not read: the hook sees the mix). `disk_delay_ms` 0 lets the device
// run as fast as it can instead of in real time.
class ShippedMix {
public:
    explicit ShippedMix(int disk_delay_ms = -1)
        : disk_delay_("SDL_DISKAUDIODELAY",
                      disk_delay_ms >= 0 ? std::to_string(disk_delay_ms).c_str() : nullptr)
    {
        scratch_.copy_game_data();
        if (getcwd(previous_dir_, sizeof previous_dir_) == nullptr ||
            chdir(scratch_.path().c_str()) != 0) {
            ADD_FAILURE() << "cannot enter the scratch directory";
            return;
        }
        harness::fake_mixer = false;
        harness::virtual_clock = false;
        log_stream = fopen("log.txt", "w");
        init_media(false);
        Mix_SetPostMix(observe_mix, nullptr);
    }
    ~ShippedMix()
    {
        Mix_CloseAudio();
        SDL_Quit();
        if (log_stream != nullptr) {
            fclose(log_stream);
            log_stream = nullptr;
        }
        EXPECT_EQ(chdir(previous_dir_), 0);
    }
    ShippedMix(const ShippedMix &) = delete;
    ShippedMix &operator=(const ShippedMix &) = delete;

private:
    program_runner::ScratchDir scratch_;
    char previous_dir_[4096] = {};
    const ScopedEnv disk_driver_{"SDL_AUDIODRIVER", "disk"};
    const ScopedEnv disk_file_{"SDL_DISKAUDIOFILE", "/dev/null"};
    const ScopedEnv disk_delay_;
    const ScopedEnv pad_hint_{GAME_CONTROLLERS_HINT, nullptr}; // init_media sets it
};

int mixer_rate()
{
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    return rate;
}

// One frame of the play loop's pace: what is left of FRAME_MS after `frame_start`.
void end_frame(Uint32 frame_start)
{
    const Uint32 spent = SDL_GetTicks() - frame_start;
    SDL_Delay(spent < FRAME_MS ? FRAME_MS - spent : 0);
}

void wait_until_silent()
{
    for (int waited = 0; Mix_Playing(-1) != 0 && waited < 5000; waited += FRAME_MS) {
        SDL_Delay(FRAME_MS);
    }
    SDL_Delay(3 * FRAME_MS); // the last chunk reaches the hook
}

// --- The held engine.

constexpr int HOLD_SECONDS = 10;
constexpr int WINDOW_MS = 5;
constexpr int SURROUNDING_MS = 100;   // on either side of a window
constexpr double DROPOUT_RATIO = 0.1; // 20 dB below the surrounding level
constexpr double AUDIBLE = 30.0;      // the RMS below which a window is taken for silence
constexpr int LARGEST_RATE = 48000;   // room enough to record at any rate the mixer may run at

// RMS of each WINDOW_MS window of interleaved stereo.
std::vector<double> window_levels(const std::vector<int16_t> &stereo, size_t frames, int rate)
{
    const size_t window = static_cast<size_t>(rate * WINDOW_MS / 1000);
    std::vector<double> levels;
    for (size_t from = 0; from + window <= frames; from += window) {
        double sum = 0.0;
        for (size_t i = 2 * from; i < 2 * (from + window); i++) {
            sum += static_cast<double>(stereo[i]) * stereo[i];
        }
        levels.push_back(std::sqrt(sum / (2.0 * window)));
    }
    return levels;
}

// Dropouts: runs of windows more than 20 dB below the median of the windows around them, counted
// only where the whole surrounding lies between the first and the last audible window.
int count_dropouts(const std::vector<double> &levels)
{
    const size_t side = SURROUNDING_MS / WINDOW_MS;
    size_t first = 0;
    while (first < levels.size() && levels[first] < AUDIBLE) {
        first++;
    }
    size_t last = levels.size();
    while (last > first && levels[last - 1] < AUDIBLE) {
        last--;
    }
    int dropouts = 0;
    bool in_dropout = false;
    for (size_t i = first + side; i + side < last; i++) {
        std::vector<double> around(levels.begin() + static_cast<long>(i - side),
                                   levels.begin() + static_cast<long>(i + side + 1));
        std::nth_element(around.begin(), around.begin() + static_cast<long>(side), around.end());
        const bool low = levels[i] < around[side] * DROPOUT_RATIO;
        dropouts += low && !in_dropout ? 1 : 0;
        in_dropout = low;
    }
    return dropouts;
}

// A fixture of known dips: a steady tone with silent gaps of 5 to 40 ms and one shallow dip,
// so that the measure itself is shown to count what it should.
TEST(SoundMix, DropoutsAreRunsOfWindowsFarBelowTheirSurrounding)
{
    constexpr int RATE = 16000;
    std::vector<int16_t> stereo(static_cast<size_t>(RATE) * 2 * 2, 0);
    for (size_t i = 2 * 1600; i < stereo.size() - 2 * 1600; i++) {
        stereo[i] = (i / 2) % 40 < 20 ? 3000 : -3000;
    }
    auto quiet = [&](int from_ms, int length_ms, int16_t level) {
        for (int f = from_ms * RATE / 1000; f < (from_ms + length_ms) * RATE / 1000; f++) {
            const int16_t sign = f % 40 < 20 ? 1 : -1;
            stereo[2 * static_cast<size_t>(f)] = static_cast<int16_t>(sign * level);
            stereo[2 * static_cast<size_t>(f) + 1] = static_cast<int16_t>(sign * level);
        }
    };
    quiet(400, 40, 0);
    quiet(800, 10, 0);
    quiet(1200, 30, 600); // 14 dB down: a dip, not a dropout
    quiet(1500, 5, 0);
    EXPECT_EQ(count_dropouts(window_levels(stereo, stereo.size() / 2, RATE)), 3);
}

// The engine held for HOLD_SECONDS, started each frame the play loop finds it idle, as play
// does: at most one dropout every two seconds.
TEST(SoundMix, HeldEngineDropsOutAtMostOnceEveryTwoSeconds)
{
    recording.assign(static_cast<size_t>(LARGEST_RATE) * 2 * (HOLD_SECONDS + 2), 0);
    ShippedMix mix;
    ASSERT_EQ(sound_enabled, 1);
    const int rate = mixer_rate();
    recorded.store(0);

    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < HOLD_SECONDS * 1000) {
        const Uint32 frame_start = SDL_GetTicks();
        play_thrust_sound();
        end_frame(frame_start);
    }
    // The disk driver waits a buffer's length after mixing each buffer, so where mixing is slow
    // (seen under emulation: 8.6 s in a 10 s hold) the device plays less than the wall clock's
    // hold; the engine must fill what it played.
    const size_t held_ms = recorded.load() / 2 * 1000 / static_cast<size_t>(rate);
    stop_thrust_sound();
    wait_until_silent();
    Mix_SetPostMix(nullptr, nullptr);

    ASSERT_GE(held_ms * 2, static_cast<size_t>(HOLD_SECONDS * 1000))
        << "the device played " << held_ms << " ms in the hold, too little to judge";
    const std::vector<double> levels = window_levels(recording, recorded.load() / 2, rate);
    const size_t audible = static_cast<size_t>(
        std::count_if(levels.begin(), levels.end(), [](double l) { return l >= AUDIBLE; }));
    ASSERT_GE(audible * WINDOW_MS * 10, held_ms * 9)
        << "the engine was not heard for nine tenths of the " << held_ms << " ms played in the hold";
    const int dropouts = count_dropouts(levels);
    printf("engine held %d s: %d dropouts\n", HOLD_SECONDS, dropouts);
    EXPECT_LE(dropouts * 2, HOLD_SECONDS);
}

// --- The loudest moment.

// The loudest sample of the music over a whole pass of the song (57.6 s, taken as 60), mixed as
// fast as the device lets it, in a child process so that the game's start-up meets SDL fresh.
int loudest_music_sample()
{
    const program_runner::ScratchDir out;
    const std::string result = out.file("peak.txt");
    const pid_t child = fork();
    if (child == 0) {
        {
            ShippedMix mix(0);
            const long pass = 60L * mixer_rate();
            loudest.store(0);
            frames_mixed.store(0);
            start_music();
            for (int waited = 0; frames_mixed.load() < pass && waited < 120000; waited += 10) {
                SDL_Delay(10);
            }
            std::ofstream(result) << (frames_mixed.load() >= pass ? loudest.load() : -1) << '\n';
        }
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    int peak = -1;
    std::ifstream(result) >> peak;
    return peak;
}

// The last ship lost to a size-4 rock as a shot leaves, fired in that frame or a few before,
// with the engine firing until the crash: the rock, the explosion and the lament three times
// start in one frame. The music adds to the channels sample by sample, so with its loudest
// sample on top of the effects' loudest, no moment of the song can take the mix over the ceiling.
TEST(SoundMix, LoudestMomentOfPlayStaysUnderMinusOneDbfs)
{
    const int music = loudest_music_sample();
    ASSERT_GT(music, 0) << "the music was not mixed";

    ShippedMix mix;
    ASSERT_EQ(sound_enabled, 1);
    constexpr int CRASH_FRAME = 10;
    for (int shot_frames_before : {0, 1, 3}) {
        loudest.store(0);
        for (int frame = 0; frame < CRASH_FRAME; frame++) {
            const Uint32 frame_start = SDL_GetTicks();
            if (frame == CRASH_FRAME - shot_frames_before) {
                play_effect(SHOT);
            }
            play_thrust_sound();
            end_frame(frame_start);
        }
        if (shot_frames_before == 0) {
            play_effect(SHOT); // firing comes before the world update in a frame
        }
        play_effect(ROCK_4);
        play_effect(SHIP_EXPLODE);
        stop_thrust_sound();
        for (int i = 0; i < 3; i++) {
            play_effect(GAME_OVER);
        }
        wait_until_silent();
        const int effects = loudest.load();
        printf("shot %d frames before: effects %d, music %d, together %.2f dBFS\n",
               shot_frames_before, effects, music,
               20.0 * std::log10((effects + music) / double{FULL_SCALE}));
        EXPECT_GT(effects, music) << "the effects were not mixed";
        EXPECT_LE(effects + music, CEILING) << "shot " << shot_frames_before << " frames before";
    }
}

} // namespace
