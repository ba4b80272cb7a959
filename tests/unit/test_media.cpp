// test_media.cpp -- the game's media files: rebuilt byte for byte by the generator, loaded
// through the calls the game uses, and held to their design (size, darkness, durations, levels,
// the module's playing time in an independent player).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "program_runner.h"

namespace fs = std::filesystem;

namespace {

// The source directory is fixed when the tests are built, so they find data/ from any working
// directory.
const fs::path DATA_DIR = fs::path(ORBITSHARD_SOURCE_DIR) / "data";

// This must name every file in data/ and no other: the generator test compares it as a set with
// both the fresh output and the directory itself. It has no other user, so it stands unused when
// the media tool is not built.
[[maybe_unused]] const char *const MEDIA_FILES[] = {
    program_runner::BACKGROUND_IMAGE,          "sounds/bullet.wav",    "sounds/ast1.wav",    "sounds/ast2.wav",
    "sounds/ast3.wav",         "sounds/ast4.wav",      "sounds/thrust.wav",  "sounds/explode.wav",
    "sounds/gameover.wav",     "sounds/extralife.wav", "music/decision.s3m", "icons/orbitshard.svg",
    "icons/orbitshard-32.bmp", "icons/orbitshard-192.png", "icons/orbitshard-512.png",
};

constexpr int EFFECT_RATE = 16000;
// The magnitude of the lowest 16-bit sample, so no sample can measure above 0 dBFS.
constexpr double FULL_SCALE = 32768.0;

// A file that cannot be opened reads as empty, without an error, so the callers must check for
// that themselves.
std::vector<uint8_t> read_bytes(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

// Names are relative to the root and use forward slashes, the form of MEDIA_FILES, so the two sets
// can be compared directly.
[[maybe_unused]] std::set<std::string> files_below(const fs::path &root)
{
    std::set<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            names.insert(fs::relative(entry.path(), root).generic_string());
        }
    }
    return names;
}

struct CommandResult {
    int status;         // the exit status, or -1 when the command did not exit normally
    std::string output; // standard output and standard error together
};

// The command goes through the shell, so paths in it must be quoted. Standard error is joined to
// the output to let a failing test show the reason.
CommandResult run_command(const std::string &command)
{
    CommandResult result{-1, ""};
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, count);
    }
    const int status = pclose(pipe);
    // pclose gives a wait status, not an exit code. A command ended by a signal has no exit code
    // and keeps the -1 set at the start.
    if (status != -1 && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    return result;
}

// Keeps blanks and other signs in a path from being read by the shell. It holds for paths without
// a single quote of their own.
std::string quoted(const fs::path &path)
{
    return "'" + path.string() + "'";
}

// Only the text is put into lower case, so the word must be given that way already.
bool contains_ignoring_case(std::string text, const std::string &word)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return text.find(word) != std::string::npos;
}

// --- WAV files, read independently of the generator's writer.
struct Pcm {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int16_t> samples;
};

// Goes from the highest byte down, shifting each time: the bytes 80 3E give 0x3E and then 0x3E80,
// which is 16000. The checked access throws if the field runs past the end of the data.
uint32_t little_endian(const std::vector<uint8_t> &bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; i--) {
        value = (value << 8) | bytes.at(at + static_cast<size_t>(i));
    }
    return value;
}

// Walks the chunks of a RIFF file and returns nothing if the header is wrong, a chunk claims more
// bytes than remain, or there is no data chunk. An absent format chunk is no failure here: its
// fields stay 0 and the tests on them notice.
std::optional<Pcm> read_wav(const fs::path &path)
{
    const std::vector<uint8_t> bytes = read_bytes(path);
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        return std::nullopt;
    }
    Pcm pcm;
    bool have_data = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.begin() + static_cast<long>(at),
                             bytes.begin() + static_cast<long>(at) + 4);
        const size_t size = little_endian(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (body + size > bytes.size()) {
            return std::nullopt;
        }
        // Sixteen bytes are the plain PCM format fields; a longer chunk is accepted and the rest
        // of it passed over.
        if (id == "fmt " && size >= 16) {
            pcm.format = static_cast<int>(little_endian(bytes, body, 2));
            pcm.channels = static_cast<int>(little_endian(bytes, body + 2, 2));
            pcm.rate = static_cast<int>(little_endian(bytes, body + 4, 4));
            pcm.bits = static_cast<int>(little_endian(bytes, body + 14, 2));
        } else if (id == "data") {
            // Stops before a last odd byte, which cannot make a 16-bit sample.
            for (size_t i = 0; i + 1 < size; i += 2) {
                pcm.samples.push_back(static_cast<int16_t>(little_endian(bytes, body + i, 2)));
            }
            have_data = true;
        }
        // RIFF chunks start at even offsets, so an odd size is followed by one padding byte that
        // the size does not count: a body of 5 bytes moves on by 6.
        at = body + size + (size & 1);
    }
    if (!have_data) {
        return std::nullopt;
    }
    return pcm;
}

double peak_dbfs(const std::vector<int16_t> &samples)
{
    int peak = 0;
    for (const int16_t s : samples) {
        // Widened to int first, because the positive of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(int{s}));
    }
    // A peak of 16384 gives about -6 dBFS. Silence is treated as a peak of 1, about -90 dBFS, to
    // keep the logarithm finite.
    return 20.0 * std::log10(std::max(peak, 1) / FULL_SCALE);
}

// Takes the samples from `from` up to but not including `to`, which must not pass the end. An
// empty range gives 0, since the divisor is at least 1.
double rms(const std::vector<int16_t> &samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; i++) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(to - from, 1)));
}

// Sign changes per second: a rough measure of how high a sound sits.
double crossing_rate(const std::vector<int16_t> &samples, size_t from, size_t to)
{
    // Zero counts as positive, so touching it from above is no crossing. A pure tone crosses twice
    // in each cycle, giving twice its frequency. The range must not be empty, as its length is the
    // divisor.
    int crossings = 0;
    for (size_t i = from + 1; i < to; i++) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) {
            crossings++;
        }
    }
    return crossings * double{EFFECT_RATE} / static_cast<double>(to - from);
}

// A file that cannot be read is reported here, and the empty sound returned then lets the caller
// go on to its own checks.
Pcm load_effect(const char *name)
{
    const std::optional<Pcm> pcm = read_wav(DATA_DIR / "sounds" / name);
    EXPECT_TRUE(pcm.has_value()) << name;
    return pcm.value_or(Pcm{});
}

// --- The generator.

TEST(MediaGenerator, RebuildsEveryFileByteForByte)
{
#ifndef ORBITSHARD_MEDIA_TOOL
    GTEST_SKIP() << "the media generator is not built";
#else
    const program_runner::ScratchDir output_dir;
    const fs::path output = output_dir.path();
    const CommandResult result =
        run_command(quoted(ORBITSHARD_MEDIA_TOOL) + " " + quoted(output));
    ASSERT_EQ(result.status, 0) << result.output;

    const std::set<std::string> expected(std::begin(MEDIA_FILES), std::end(MEDIA_FILES));
    // Comparing sets catches both a file the generator no longer writes and an extra one; the next
    // line asks the same of data/.
    EXPECT_EQ(files_below(output), expected);
    EXPECT_EQ(files_below(DATA_DIR), expected);
    for (const char *name : MEDIA_FILES) {
        const std::vector<uint8_t> built = read_bytes(output / name);
        const std::vector<uint8_t> committed = read_bytes(DATA_DIR / name);
        // Two files that cannot be read would both be empty and so equal; this keeps that from
        // passing as a match.
        EXPECT_FALSE(built.empty()) << name;
        EXPECT_TRUE(built == committed)
            << name << " differs from data/; rebuild it with orbitshard-media";
    }
#endif
}

TEST(MediaGenerator, FailsLoudlyWithoutAUsableOutputDirectory)
{
#ifndef ORBITSHARD_MEDIA_TOOL
    GTEST_SKIP() << "the media generator is not built";
#else
    const program_runner::ScratchDir scratch_dir;
    const fs::path scratch = scratch_dir.path();
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // any command runs.
    std::ofstream(scratch / "plain-file") << "not a directory";
    // Wrong usage, with no argument or one too many, must exit with 2. A directory that cannot be
    // made, because its parent is a plain file, must exit with 1.
    const struct {
        std::string arguments;
        int status;
    } cases[] = {
        {"", 2},
        {quoted(scratch) + " extra", 2},
        {quoted(scratch / "plain-file" / "out"), 1},
    };
    for (const auto &c : cases) {
        const CommandResult result = run_command(quoted(ORBITSHARD_MEDIA_TOOL) + " " + c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_TRUE(contains_ignoring_case(result.output, "orbitshard-media")) << result.output;
    }
#endif
}

// --- Pictures.

struct Picture {
    int width;
    int height;
    int depth;
    std::vector<SDL_Color> pixels; // rows from the top
};

std::optional<Picture> load_picture(const fs::path &path)
{
    // The last argument hands the opened file over to SDL, which closes it whether or not the load
    // succeeds.
    SDL_Surface *surface = SDL_LoadBMP_RW(SDL_RWFromFile(path.string().c_str(), "rb"), 1);
    if (surface == nullptr) {
        return std::nullopt;
    }
    Picture picture{surface->w, surface->h, surface->format->BitsPerPixel, {}};
    SDL_LockSurface(surface);
    const int bytes_per_pixel = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; y++) {
        // Rows are found by the pitch, since a surface may pad them beyond width times pixel size.
        const uint8_t *row = static_cast<const uint8_t *>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; x++) {
            Uint32 value = 0;
            // Puts the pixel together with its lowest byte first, for any pixel size; SDL_GetRGB
            // then splits it by the surface's own masks.
            for (int b = bytes_per_pixel - 1; b >= 0; b--) {
                value = (value << 8) | row[x * bytes_per_pixel + b];
            }
            SDL_Color colour{};
            SDL_GetRGB(value, surface->format, &colour.r, &colour.g, &colour.b);
            picture.pixels.push_back(colour);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return picture;
}

// The weights add up to 1, so white comes out as 255 and the limits in the tests can be given as
// parts of 255.
double luminance(const SDL_Color &c)
{
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

TEST(Background, IsA320By240TrueColourBitmap)
{
    const std::optional<Picture> picture = load_picture(DATA_DIR / program_runner::BACKGROUND_IMAGE);
    ASSERT_TRUE(picture.has_value()) << SDL_GetError();
    EXPECT_EQ(picture->width, 320);
    EXPECT_EQ(picture->height, 240);
    EXPECT_EQ(picture->depth, 24);
}

// Lines of every colour must stay readable over it: dark on the whole, and no patch of 8x8
// pixels brighter than half of full scale. Yet it is a painted scene, not a black screen.
TEST(Background, StaysDarkEverywhere)
{
    const std::optional<Picture> picture = load_picture(DATA_DIR / program_runner::BACKGROUND_IMAGE);
    ASSERT_TRUE(picture.has_value()) << SDL_GetError();
    const int w = picture->width;
    const int h = picture->height;
    // One row and one column more than the picture, left at zero, so that sums touching the top or
    // left edge need no special case.
    std::vector<double> sums(static_cast<size_t>((w + 1) * (h + 1)), 0.0); // summed-area table
    double total = 0.0;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const double l = luminance(picture->pixels[static_cast<size_t>(y * w + x)]);
            total += l;
            // Each entry holds the sum of all pixels above and to the left, its own included. The
            // entries above and to the left both contain the diagonal one, so it is taken off
            // once. With every pixel 1, the second pixel of the second row gives 1 + 2 + 2 - 1 =
            // 4.
            sums[static_cast<size_t>((y + 1) * (w + 1) + x + 1)] =
                l + sums[static_cast<size_t>(y * (w + 1) + x + 1)] +
                sums[static_cast<size_t>((y + 1) * (w + 1) + x)] -
                sums[static_cast<size_t>(y * (w + 1) + x)];
        }
    }
    const double mean = total / (w * h);
    // The mean must lie between about 8 and 64 of 255: the upper limit keeps the scene dark, the
    // lower one rules out a black picture.
    EXPECT_LE(mean, 255.0 / 4);
    EXPECT_GE(mean, 255.0 / 32);

    constexpr int patch = 8;
    double brightest = 0.0;
    // Tries every position of the patch, not just a grid of them: 313 by 233 places in a picture
    // of 320 by 240. The table makes each one four look-ups instead of 64 additions.
    for (int y = 0; y + patch <= h; y++) {
        for (int x = 0; x + patch <= w; x++) {
            const double sum = sums[static_cast<size_t>((y + patch) * (w + 1) + x + patch)] -
                               sums[static_cast<size_t>(y * (w + 1) + x + patch)] -
                               sums[static_cast<size_t>((y + patch) * (w + 1) + x)] +
                               sums[static_cast<size_t>(y * (w + 1) + x)];
            brightest = std::max(brightest, sum / (patch * patch));
        }
    }
    EXPECT_LE(brightest, 255.0 / 2);
}

// The game converts it to its 16-bit screen; every pixel is already on the 5-6-5 grid, so the
// dithered gradients arrive exactly as painted.
TEST(Background, SurvivesTheSixteenBitScreenUnchanged)
{
    const std::optional<Picture> picture = load_picture(DATA_DIR / program_runner::BACKGROUND_IMAGE);
    ASSERT_TRUE(picture.has_value()) << SDL_GetError();
    int off_grid = 0;
    for (const SDL_Color &c : picture->pixels) {
        // Widens a value cut to five bits by repeating its top bits below. 132 is cut to 128 and
        // gets 4 back, so it is on the grid; 130 comes back as 132 and is off it. Green keeps six
        // bits, so there 130 does come back as 130.
        const auto expand5 = [](int v) { return ((v >> 3) << 3) | (v >> 5); };
        const auto expand6 = [](int v) { return ((v >> 2) << 2) | (v >> 6); };
        if (expand5(c.r) != c.r || expand6(c.g) != c.g || expand5(c.b) != c.b) {
            off_grid++;
        }
    }
    EXPECT_EQ(off_grid, 0);
}

// SDL_WM_SetIcon keys out black: the ship must be drawn in its own colours only, with no dark
// fringe that would show as a ragged edge.
TEST(Icons, WindowIconIsTheShipOnPureBlack)
{
    const std::optional<Picture> picture = load_picture(DATA_DIR / "icons/orbitshard-32.bmp");
    ASSERT_TRUE(picture.has_value()) << SDL_GetError();
    EXPECT_EQ(picture->width, 32);
    EXPECT_EQ(picture->height, 32);
    EXPECT_EQ(picture->depth, 24);
    int nose = 0;
    int rear = 0;
    int other = 0;
    for (const SDL_Color &c : picture->pixels) {
        if (c.r == 128 && c.g == 128 && c.b == 255) {
            nose++;
        } else if (c.r == 0 && c.g == 0 && c.b == 192) {
            rear++;
        } else if (c.r != 0 || c.g != 0 || c.b != 0) {
            // Counts any pixel that is neither of the ship's two blues nor pure black, so a single
            // blended edge pixel fails the test.
            other++;
        }
    }
    EXPECT_EQ(other, 0);
    EXPECT_GE(nose, 60);
    EXPECT_GE(rear, 15);
    // The first and last pixels of the top row, then of the bottom row.
    for (const size_t corner : {size_t{0}, size_t{31}, size_t{31 * 32}, size_t{32 * 32 - 1}}) {
        const SDL_Color &c = picture->pixels[corner];
        EXPECT_EQ(c.r + c.g + c.b, 0) << "corner " << corner;
    }
}

TEST(Icons, ScalableIconIsAnSvgOfTheShip)
{
    const std::vector<uint8_t> bytes = read_bytes(DATA_DIR / "icons/orbitshard.svg");
    const std::string svg(bytes.begin(), bytes.end());
    // Searching backwards from position 0 can match only at the very start, so this asks that the
    // file begin with the XML declaration.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 48 48\""), std::string::npos);
    EXPECT_NE(svg.find("stroke=\"#8080ff\""), std::string::npos);
    EXPECT_NE(svg.find("stroke=\"#0000c0\""), std::string::npos);
    // The closing tag and its newline are seven characters, so this holds when nothing follows
    // them.
    EXPECT_EQ(svg.size() - svg.rfind("</svg>\n"), 7u);
}

// --- Sound, through the real mixer opened as the game opens it.

class Mixer : public ::testing::Test {
protected:
    // SDL's audio must be up before the mixer opens its device, and TearDown closes them in the
    // opposite order. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(EFFECT_RATE, AUDIO_S16LSB, 2, 256), 0) << Mix_GetError();
    }
    void TearDown() override
    {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

struct EffectDesign {
    const char *file;
    // The length limits are inclusive and in milliseconds.
    int shortest_ms;
    int longest_ms;
    double loudest_dbfs; // peak limit
};

const EffectDesign EFFECT_DESIGNS[] = {
    {"bullet.wav", 40, 150, -1.0},      {"ast1.wav", 100, 200, -1.0},
    {"ast2.wav", 200, 400, -1.0},       {"ast3.wav", 300, 550, -1.0},
    {"ast4.wav", 450, 700, -1.0},       {"thrust.wav", 2500, 4000, -1.0},
    {"explode.wav", 1000, 1500, -1.0},  {"gameover.wav", 1000, 1500, -10.0},
    {"extralife.wav", 200, 1000, -1.0},
};

TEST_F(Mixer, EveryEffectLoadsAtItsFullLength)
{
    for (const EffectDesign &design : EFFECT_DESIGNS) {
        const fs::path path = DATA_DIR / "sounds" / design.file;
        // The mixer converts the sound to the open device's format while loading, which is why its
        // length can be worked out from the file's samples. The last argument makes it close the
        // file.
        Mix_Chunk *chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.string().c_str(), "rb"), 1);
        ASSERT_NE(chunk, nullptr) << design.file << ": " << Mix_GetError();
        const Pcm pcm = load_effect(design.file);
        // The device is 16-bit stereo at the effects' own rate: four bytes per source sample.
        EXPECT_EQ(chunk->alen, pcm.samples.size() * 4) << design.file;
        Mix_FreeChunk(chunk);
    }
}

TEST(Effects, MeetTheirDesign)
{
    for (const EffectDesign &design : EFFECT_DESIGNS) {
        SCOPED_TRACE(design.file);
        const Pcm pcm = load_effect(design.file);
        EXPECT_EQ(pcm.format, 1);
        EXPECT_EQ(pcm.channels, 1);
        EXPECT_EQ(pcm.rate, EFFECT_RATE);
        EXPECT_EQ(pcm.bits, 16);
        ASSERT_FALSE(pcm.samples.empty());
        const std::vector<int16_t> &x = pcm.samples;

        // One channel, so samples divided by the rate is the playing time.
        const double ms = x.size() * 1000.0 / EFFECT_RATE;
        EXPECT_GE(ms, design.shortest_ms);
        EXPECT_LE(ms, design.longest_ms);

        const double peak = peak_dbfs(x);
        // The peak has a limit on both sides: the game over sound, for one, must lie between -22
        // and -10 dBFS.
        EXPECT_LE(peak, design.loudest_dbfs);
        EXPECT_GE(peak, -22.0) << "too quiet to be heard over the music";

        // Silent at both ends (no click on start or stop), yet a short fade: the sound is under
        // way within 20 ms.
        EXPECT_LE(std::abs(int{x.front()}), 64);
        EXPECT_LE(std::abs(int{x.back()}), 64);
        // Turns the decibels back into a sample value, so the onset can be looked for at a tenth
        // of the peak, which is 20 dB below it.
        const double peak_amplitude = std::pow(10.0, peak / 20.0) * FULL_SCALE;
        const size_t onset = static_cast<size_t>(
            std::find_if(x.begin(), x.end(),
                         [&](int16_t s) { return std::abs(int{s}) >= peak_amplitude / 10; }) -
            x.begin());
        // A fiftieth of a second is 320 samples at this rate, the 20 ms allowed.
        EXPECT_LE(onset, static_cast<size_t>(EFFECT_RATE / 50));

        double sum = 0.0;
        for (const int16_t s : x) {
            sum += s;
        }
        // The mean sample must stay within about 33 of zero; a larger offset would click at the
        // start and stop however short the fades are.
        EXPECT_LE(std::abs(sum / x.size()), FULL_SCALE / 1000) << "DC offset";
    }
}

TEST(Effects, RockBlastsGrowLongerAndLowerWithSize)
{
    const char *const rocks[] = {"ast1.wav", "ast2.wav", "ast3.wav", "ast4.wav"};
    // Start values that any real sound passes, so the first rock is measured by the same two
    // checks as the rest.
    double previous_ms = 0.0;
    double previous_rate = 1e9;
    for (const char *name : rocks) {
        const Pcm pcm = load_effect(name);
        const double ms = pcm.samples.size() * 1000.0 / EFFECT_RATE;
        const double rate = crossing_rate(pcm.samples, 0, pcm.samples.size());
        EXPECT_GT(ms, previous_ms) << name;
        // Each larger rock must cross zero at least a fifth less often than the one before, not
        // merely a little less.
        EXPECT_LT(rate, previous_rate * 0.8) << name;
        previous_ms = ms;
        previous_rate = rate;
    }
}

// Restarted back to back, the engine must sound continuous: no swell or fade inside it beyond its
// gentle surge, and both ends in a trough of the surge, where the restart's gap passes for one.
TEST(Effects, ThrustHoldsAnEvenLevelAndEndsInATrough)
{
    const Pcm pcm = load_effect("thrust.wav");
    // 160 samples, 10 ms, are left out at each end to keep the fades out of the measurement; the
    // level is then taken over windows of 800 samples, 50 ms.
    const size_t fade = EFFECT_RATE / 100;
    const size_t window = EFFECT_RATE / 20;
    // The positions below are unsigned, so a sound shorter than the fades and windows would wrap
    // round when they are subtracted.
    ASSERT_GT(pcm.samples.size(), 4 * window);
    const size_t end = pcm.samples.size() - fade;
    const double overall = rms(pcm.samples, fade, end);
    // The level of a window in decibels relative to the whole sound, so the limits hold however
    // loud the file is.
    auto level_at = [&](size_t from) {
        return 20.0 * std::log10(rms(pcm.samples, from, from + window) / overall);
    };
    // Windows overlap by half, so a dip across the border of two is still seen whole by another.
    for (size_t from = fade; from + window <= end; from += window / 2) {
        EXPECT_NEAR(level_at(from), 0.0, 4.5) << "window at " << from;
    }
    EXPECT_LT(level_at(fade), -0.5) << "the start is not in a trough";
    EXPECT_LT(level_at(end - window), -0.5) << "the end is not in a trough";
}

TEST(Effects, GameOverFallsAndExtraLifeRises)
{
    const Pcm lament = load_effect("gameover.wav");
    const size_t third = lament.samples.size() / 3;
    // The pitch is compared by zero crossings: the first third must cross at least 1.2 times as
    // often as the last.
    EXPECT_GT(crossing_rate(lament.samples, 0, third),
              crossing_rate(lament.samples, 2 * third, 3 * third) * 1.2);

    const Pcm chime = load_effect("extralife.wav");
    // 1280 samples. The opening 80 ms are set against the last third of the sound, which must
    // cross zero more than 1.3 times as often.
    const size_t first_note = EFFECT_RATE * 80 / 1000;
    const size_t end = chime.samples.size();
    EXPECT_LT(crossing_rate(chime.samples, 0, first_note) * 1.3,
              crossing_rate(chime.samples, end - end / 3, end));
}

// --- Music.

struct ModuleHeader {
    std::string signature;
    int type;
    int orders;
    int channels;
};

ModuleHeader read_module_header(const std::vector<uint8_t> &bytes)
{
    ModuleHeader header{"", 0, 0, 0};
    // Too few bytes for the last channel setting, at 0x5F, gives back this empty header, which
    // then fails the test on its signature instead of reading past the end.
    if (bytes.size() < 0x60) {
        return header;
    }
    header.signature.assign(bytes.begin() + 0x2C, bytes.begin() + 0x30);
    header.type = bytes[0x1D];
    header.orders = static_cast<int>(little_endian(bytes, 0x20, 2));
    for (int channel = 0; channel < 32; channel++) {
        // There is one setting byte for each of 32 possible channels; just those below 16 are
        // counted towards the four the test asks for.
        if (bytes[0x40 + static_cast<size_t>(channel)] < 16) {
            header.channels++;
        }
    }
    return header;
}

TEST(Music, IsAnS3mModuleOfAtLeastFourChannels)
{
    const ModuleHeader header = read_module_header(read_bytes(DATA_DIR / "music/decision.s3m"));
    EXPECT_EQ(header.signature, "SCRM");
    EXPECT_EQ(header.type, 16);
    EXPECT_GE(header.orders, 2);
    EXPECT_GE(header.channels, 4);
}

// What the game's mixer hears: a postmix hook records the mixed output.
constexpr size_t CAPTURE_FRAMES = EFFECT_RATE * 2;
// Two values for each stereo frame. It has its full size from the start, so the audio callback
// does not allocate.
std::vector<int16_t> captured(CAPTURE_FRAMES * 2);
// Written by the mixer's audio callback and polled by the test while music plays, hence atomic.
std::atomic<size_t> captured_frames{0};

void record_mix(void *, Uint8 *stream, int length)
{
    const int16_t *samples = reinterpret_cast<const int16_t *>(stream);
    // A frame is two 16-bit samples, four bytes.
    const size_t frames = static_cast<size_t>(length) / 4;
    const size_t at = captured_frames.load();
    // Takes no more than still fits, and nothing once the buffer is full, as the hook goes on
    // being called until it is removed.
    const size_t take = std::min(frames, CAPTURE_FRAMES - at);
    std::copy(samples, samples + take * 2, captured.begin() + static_cast<long>(at * 2));
    // Raised after the copy, so whoever sees the new count finds the samples already in place.
    captured_frames.store(at + take);
}

// Loads as the game loads it, and plays audibly through the game's mixer yet stays well under
// the effects: measured in the climax, among the loudest stretches of the song.
TEST_F(Mixer, MusicPlaysUnderTheEffects)
{
    Mix_Music *music = Mix_LoadMUS((DATA_DIR / "music/decision.s3m").string().c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    constexpr double CLIMAX_ORDER = 6;
    ASSERT_EQ(Mix_PlayMusic(music, -1), 0) << Mix_GetError();
    // The position applies to the music now playing, so it comes after the start; for a module it
    // is an order number, not seconds. The hook is set after it, so the recording begins in the
    // climax.
    Mix_SetMusicPosition(CLIMAX_ORDER);
    Mix_SetPostMix(record_mix, nullptr);
    const Uint32 start = SDL_GetTicks();
    // The two seconds fill as the device plays. The limit of 20 seconds ends the wait if the
    // device never runs, and the assertion below then reports it.
    while (captured_frames.load() < CAPTURE_FRAMES && SDL_GetTicks() - start < 20000) {
        SDL_Delay(20);
    }
    // The lock keeps the callback out while the hook is taken away; after that nothing writes to
    // the recording and it can be measured.
    SDL_LockAudio();
    Mix_SetPostMix(nullptr, nullptr);
    SDL_UnlockAudio();
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    // Checked after the music is stopped and freed, so a failure leaves nothing playing.
    ASSERT_EQ(captured_frames.load(), CAPTURE_FRAMES) << "the mixer did not run";

    const double level =
        20.0 * std::log10(std::max(rms(captured, 0, captured.size()), 1.0) / FULL_SCALE);
    EXPECT_GE(level, -40.0);
    EXPECT_LE(peak_dbfs(captured), -9.0);
}

TEST(Music, RendersInAnIndependentPlayerForHalfAMinuteWithoutGaps)
{
    // The shell's own look-up fails when the player is not installed, and the test is then
    // skipped, not failed.
    if (run_command("command -v openmpt123").status != 0) {
        GTEST_SKIP() << "openmpt123 is not installed (Debian package openmpt123); the module was "
                        "not rendered";
    }
    const program_runner::ScratchDir scratch_dir;
    const fs::path scratch = scratch_dir.path();
    const fs::path module = scratch / "decision.s3m";
    // The player writes its WAV file beside the module, so it gets a copy; rendering in data/
    // would leave a file there that the generator test does not expect.
    fs::copy_file(DATA_DIR / "music/decision.s3m", module);
    const CommandResult result = run_command(
        "openmpt123 --render --force --no-progress --no-meters --samplerate 16000 --channels 1 "
        "--no-float " +
        quoted(module));
    ASSERT_EQ(result.status, 0) << result.output;
    // The player may exit with 0 and still complain about the module, so its output is searched
    // too.
    EXPECT_FALSE(contains_ignoring_case(result.output, "warning")) << result.output;
    EXPECT_FALSE(contains_ignoring_case(result.output, "error")) << result.output;

    const std::optional<Pcm> render = read_wav(scratch / "decision.s3m.wav");
    ASSERT_TRUE(render.has_value()) << result.output;
    ASSERT_EQ(render->channels, 1);
    ASSERT_EQ(render->rate, EFFECT_RATE);
    // At least 480,000 samples, as the render has one channel at 16,000 a second.
    EXPECT_GE(render->samples.size(), static_cast<size_t>(30 * EFFECT_RATE))
        << "shorter than 30 s before it loops";

    // Silence here is below -60 dBFS.
    constexpr int quiet = 33;
    // The threshold of 33 follows from the level: a thousandth of 32768 is about 32.8.
    size_t longest = 0;
    size_t run = 0;
    for (const int16_t s : render->samples) {
        // One sample at or above the threshold ends a silent stretch, and the longest of them may
        // last two seconds, 32,000 samples.
        run = std::abs(int{s}) < quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, static_cast<size_t>(2 * EFFECT_RATE))
        << "a silent stretch of " << longest << " samples";
}

} // namespace
