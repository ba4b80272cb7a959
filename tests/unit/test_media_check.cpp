// test_media_check.cpp -- the media checks: what the game ships passes; a header that lies about
// sizes, or a file of another format or size, is refused before its loader sees it, and the
// whole program then stops at once with that file's message, in a few megabytes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/media_check.h"
#include "program_runner.h"

using namespace program_runner;

namespace {

// Points into the source tree through a macro set by the build. The tests look for the files
// before reading them, so a tree without the media still runs the synthetic cases.
const std::filesystem::path SHIPPED_DATA = std::filesystem::path(ORBITSHARD_SOURCE_DIR) / "data";
const char SDL_ERROR_INTRO[] = "The Simple DirectMedia error that occured was:\n";

// Reads two bytes with the low one first, so 0x34 0x12 gives 0x1234. The casts through uint8_t
// matter where char is signed: 0xff would otherwise widen to a negative number and spoil the upper
// bits. at() throws when the offset lies outside the string.
uint32_t u16_at(const std::string &bytes, size_t at)
{
    return static_cast<uint8_t>(bytes.at(at)) | static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at + 1))) << 8;
}

// The pointer belongs to the string and goes stale once that string is changed or destroyed.
const uint8_t *data(const std::string &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.data());
}

std::string shipped(const char *relative)
{
    return read_file((SHIPPED_DATA / relative).string());
}

using Edit = std::function<void(std::string &)>;

// A module's title begun with `start`.
Edit title(const std::string &start)
{
    // Overwrites as many bytes as `start` has, so the length and all later offsets stay as they
    // were. `start` is captured by copy because the edit is run after the argument is gone.
    return [start](std::string &b) { b.replace(0, start.size(), start); };
}

// A WAVE file of tiny_wav's format made `size` bytes long by its data chunk, the last chunk.
void resize_wav(std::string &bytes, size_t size)
{
    constexpr size_t DATA_LENGTH_AT = 40;
    bytes.resize(size, '\0');
    // A RIFF size leaves out the 8 bytes of its own tag and length field.
    set_u32(bytes, 4, static_cast<uint32_t>(size - 8));
    // The samples begin right after the 4-byte length field, at 44; a file of 1044 bytes therefore
    // declares 1000 bytes of data.
    set_u32(bytes, DATA_LENGTH_AT, static_cast<uint32_t>(size - DATA_LENGTH_AT - 4));
}

// One change to an intact file and the verdict it must bring. Entries with `refused` false keep
// the check from growing too strict about unusual but valid files.
struct Damage {
    const char *name;
    Edit edit;
    bool refused;
};

// Applies each edit to `intact` and checks the verdict of `check`.
void expect_verdicts(const std::string &intact, const std::function<const char *(const std::string &)> &check,
                     const std::vector<Damage> &damages)
{
    // If the intact file were refused, each damaged copy would be refused too and prove nothing,
    // so the helper gives up here. The ASSERT leaves this helper, not the test that called it.
    ASSERT_EQ(check(intact), nullptr) << "the intact file";
    for (const Damage &damage : damages) {
        // A fresh copy for each entry, so edits never add up.
        std::string bytes = intact;
        damage.edit(bytes);
        const char *fault = check(bytes);
        // Compares just whether there was a fault; the wording is shown on failure but not tested.
        EXPECT_EQ(fault != nullptr, damage.refused) << damage.name << ": " << (fault ? fault : "taken");
    }
}

TEST(MediaCheck, BackgroundAndIconMustBeUncompressedBmpsOfTheirSize)
{
    const auto background = [](const std::string &b) { return check_bmp(data(b), b.size(), 320, 240); };
    // The inner lambda copies `at` and `value`, since it is run long after this call has returned.
    const auto set = [](size_t at, uint32_t value) { return [=](std::string &b) { set_u32(b, at, value); }; };
    const auto set16 = [](size_t at, uint32_t value) { return [=](std::string &b) { set_u16(b, at, value); }; };
    // Offsets are those of the BMP header: pixel start 10, header size 14, width 18, height 22,
    // planes 26, depth 28, compression 30, colours used 46. A negative height means rows stored
    // from the top, so -240 still describes 240 rows, while 0x80000000 has no positive counterpart
    // in 32 bits and cannot simply be negated.
    const std::vector<Damage> damages = {
        {"top-down rows", set(22, static_cast<uint32_t>(-240)), false},
        {"trailing bytes", [](std::string &b) { b += "xyz"; }, false},
        {"1x1", [](std::string &b) { set_u32(b, 18, 1); set_u32(b, 22, 1); }, true},
        {"319x239", [](std::string &b) { set_u32(b, 18, 319); set_u32(b, 22, 239); }, true},
        {"640x480", [](std::string &b) { set_u32(b, 18, 640); set_u32(b, 22, 480); }, true},
        {"65535x65535", [](std::string &b) { set_u32(b, 18, 65535); set_u32(b, 22, 65535); }, true},
        {"1x2000000000", [](std::string &b) { set_u32(b, 18, 1); set_u32(b, 22, 2000000000); }, true},
        {"height the most negative", set(22, 0x80000000u), true},
        {"one byte short", [](std::string &b) { b.pop_back(); }, true},
        {"pixels said to start past the end", set(10, 0xfffffff0u), true},
        {"pixels said to start inside the header", set(10, 20), true},
        {"not BM", [](std::string &b) { b[1] = 'A'; }, true},
        {"run-length compressed", set(30, 1), true},
        {"no planes", set16(26, 0), true},
        {"7 bits a pixel", set16(28, 7), true},
        {"an unknown header size", set(14, 41), true},
        {"cut inside the header", [](std::string &b) { b.resize(30); }, true},
    };
    expect_verdicts(background_bmp(), background, damages);
    // A palette picture: the palette must fit before the pixels and hold at most 2^depth colours.
    std::string paletted = plain_bmp(320, 240).substr(0, 54);
    // The 54 bytes kept are the 14-byte file header and the 40-byte info header; at 8 bits a pixel
    // a palette has to follow them.
    set_u16(paletted, 28, 8);
    // 256 colours of 4 bytes make 1024, so the pixels start at 1078.
    set_u32(paletted, 10, 54 + 1024);
    // One byte a pixel, and rows of 320 bytes need no padding because 320 is a multiple of 4.
    paletted += std::string(1024 + 320 * 240, '\0');
    // Moving the pixel start back to 1054 leaves more than enough bytes for the pixels, so it is
    // the overlap with the palette that must be caught, not the file's length.
    expect_verdicts(paletted, background,
                    {{"257 colours", set(46, 257), true},
                     {"pixels inside the palette", set(10, 54 + 1000), true},
                     {"16 colours", set(46, 16), false}});

    // The same check with other dimensions: a sound background has to fail as an icon.
    const auto icon = [](const std::string &b) { return check_bmp(data(b), b.size(), 32, 32); };
    EXPECT_EQ(icon(plain_bmp(32, 32)), nullptr);
    EXPECT_NE(icon(background_bmp()), nullptr);
    if (std::filesystem::exists(SHIPPED_DATA / BACKGROUND_IMAGE)) {
        EXPECT_EQ(background(shipped(BACKGROUND_IMAGE)), nullptr);
        EXPECT_EQ(icon(shipped("icons/orbitshard-32.bmp")), nullptr);
    }
}

TEST(MediaCheck, EffectsMustBePlainPcmWavesInsideTheFile)
{
    const auto wav = [](const std::string &b) { return check_wav(data(b), b.size()); };
    const auto set = [](size_t at, uint32_t value) { return [=](std::string &b) { set_u32(b, at, value); }; };
    const auto set16 = [](size_t at, uint32_t value) { return [=](std::string &b) { set_u16(b, at, value); }; };
    // tiny_wav: RIFF at 0, fmt at 12 (format 20, channels 22, rate 24, byte rate 28, block 32,
    // bits 34), data at 36 with its length at 40.
    const std::vector<Damage> damages = {
        {"a chunk before the data, odd in length",
         [](std::string &b) {
             // The explicit 12 is needed because the literal holds zero bytes and would otherwise
             // end at the first. The chunk is 8 bytes of header, 3 of content and 1 of padding, as
             // RIFF chunks start at even offsets; a reader that forgets the padding misses the
             // data chunk.
             const std::string list = std::string("LIST\x03\0\0\0abc\0", 12);
             b.insert(36, list);
             // The insertion made the file longer, so the RIFF size is written again; otherwise
             // the case would test a second difference as well.
             set_u32(b, 4, static_cast<uint32_t>(b.size() - 8));
         },
         false},
        {"an AIFF file", [](std::string &b) { b = std::string("FORM\0\0\0\x20" "AIFFCOMM", 16) + std::string(24, '\0'); },
         true},
        {"RIFF size past the end", set(4, 0x7fffffff), true},
        {"data size past the end", set(40, 0x7fffffff), true},
        {"one byte short", [](std::string &b) { b.pop_back(); }, true},
        {"floating-point samples", set16(20, 3), true},
        {"three channels", [](std::string &b) { set_u16(b, 22, 3); set_u16(b, 32, 6); set_u32(b, 28, 96000); }, true},
        {"12 bits", set16(34, 12), true},
        {"1 sample a second", [](std::string &b) { set_u32(b, 24, 1); set_u32(b, 28, 2); }, true},
        {"a block size that disagrees", set16(32, 4), true},
        {"no data chunk", [](std::string &b) { b[36] = 'x'; }, true},
        {"data before the format", [](std::string &b) { std::swap_ranges(b.begin() + 12, b.begin() + 16, b.begin() + 36); }, true},
        {"not WAVE", [](std::string &b) { b[8] = 'X'; }, true},
        {"as long as an effect may be", [](std::string &b) { resize_wav(b, EFFECT_SIZE_MAX); }, false},
        {"longer than an effect may be", [](std::string &b) { resize_wav(b, EFFECT_SIZE_MAX + 2); }, true},
    };
    // The last two entries fix the limit from both sides: exactly EFFECT_SIZE_MAX passes and 2
    // bytes more is refused. A step of 2 leaves the data length as odd or even as before.
    expect_verdicts(tiny_wav(), wav, damages);
    if (std::filesystem::exists(SHIPPED_DATA / "sounds")) {
        // Walks the directory instead of a list of names, so a sound added later is checked too.
        for (const auto &entry : std::filesystem::directory_iterator(SHIPPED_DATA / "sounds")) {
            EXPECT_EQ(wav(read_file(entry.path().string())), nullptr) << entry.path();
        }
    }
}

TEST(MediaCheck, TheModuleMustLieWhollyInsideTheFile)
{
    const auto s3m = [](const std::string &b) { return check_s3m(data(b), b.size()); };
    // tiny_s3m: 2 orders, 1 instrument, 1 pattern; the order list at 0x60, the instrument's
    // parapointer at 0x62 and the pattern's at 0x64.
    const auto instrument = [](const std::string &b) { return u16_at(b, 0x62) * 16; };
    // S3M parapointers count units of 16 bytes: a stored 0x0007 means offset 0x70. The offset is
    // worked out from the bytes passed in, so it follows whatever the copy holds at that moment.
    const auto pattern = [](const std::string &b) { return u16_at(b, 0x64) * 16; };
    // Inside an instrument, 13 is the high byte of the sample's position, 16 the sample length, 20
    // and 24 the loop's start and end, 30 the packing and 31 the flags. A pattern starts with its
    // 2-byte length. A note byte holds the octave in its high half and the semitone in its low
    // half, 0 to 11, so 0x2c asks for semitone 12. With 250 orders the order list alone would
    // reach 0x60 + 250 = 0x15a, past the 0x100 bytes kept.
    const std::vector<Damage> damages = {
        {"not SCRM", [](std::string &b) { b[0x2c] = 'X'; }, true},
        {"cut inside the header", [](std::string &b) { b.resize(0x50); }, true},
        {"an order of a missing pattern", [](std::string &b) { b[0x60] = 1; }, true},
        {"too many patterns", [](std::string &b) { set_u16(b, 0x24, 101); }, true},
        {"tables past the end", [](std::string &b) { set_u16(b, 0x20, 250); b.resize(0x100); }, true},
        {"instrument past the end", [](std::string &b) { set_u16(b, 0x62, 0xffff); }, true},
        {"sample longer than the file", [&](std::string &b) { set_u32(b, instrument(b) + 16, 1u << 30); }, true},
        {"sample data past the end", [&](std::string &b) { b[instrument(b) + 13] = 0x7f; }, true},
        {"loop end past the sample", [&](std::string &b) { b[instrument(b) + 31] = 1; set_u32(b, instrument(b) + 24, 65); },
         true},
        {"a loop inside the sample", [&](std::string &b) { b[instrument(b) + 31] = 1; set_u32(b, instrument(b) + 20, 8); },
         false},
        {"an empty instrument", [&](std::string &b) { b[instrument(b)] = 0; }, false},
        {"an empty instrument with a sample longer than the file",
         [&](std::string &b) { b[instrument(b)] = 0; set_u32(b, instrument(b) + 16, 1u << 25); }, true},
        {"packed samples", [&](std::string &b) { b[instrument(b) + 30] = 1; }, true},
        {"pattern past the end", [](std::string &b) { set_u16(b, 0x64, 0xffff); }, true},
        {"pattern longer than the file", [&](std::string &b) { set_u16(b, pattern(b), 0xfff0); }, true},
        {"rows missing from a pattern", [&](std::string &b) { set_u16(b, pattern(b), 40); }, true},
        {"a note of a missing instrument", [&](std::string &b) { b[pattern(b) + 4] = 2; }, true},
        {"a note beyond B", [&](std::string &b) { b[pattern(b) + 3] = 0x2c; }, true},
        // Titles whose first bytes the mixer takes for another kind of music.
        {"titled RIFF", title("RIFF"), true},
        {"titled FORM", title("FORM"), true},
        {"titled OggS", title("OggS"), true},
        {"titled fLaC", title("fLaC"), true},
        {"titled MThd", title("MThd"), true},
        {"titled ID3", title("ID3"), true},
        {"titled as an MPEG frame", title("\xff\xfb"), true},
        {"titled as another MPEG frame", title("\xff\xf3"), true},
        {"titled Form", title("Form"), false},
        {"titled with 0xFF alone", title("\xff" "A"), false},
    };
    // A module's title is the very start of the file, so a title can pass for another format's
    // signature. "Form" differs from FORM in case, and 0xFF before 'A' lacks the further set bits
    // of an MPEG frame sync; both must be accepted.
    expect_verdicts(tiny_s3m(), s3m, damages);
    if (std::filesystem::exists(SHIPPED_DATA / "music/decision.s3m")) {
        EXPECT_EQ(s3m(shipped("music/decision.s3m")), nullptr);
    }
}

// Only a regular file is read; one that cannot be opened is left for its loader to report.
TEST(MediaCheck, FilesOtherThanRegularOnesAreRefused)
{
    ScratchDir dir;
    dir.write("empty.wav", "");
    dir.write("folder.wav/inside", "");
    // Opening a FIFO for reading normally waits until a writer appears, so a check that opened it
    // that way would hang here instead of failing.
    ASSERT_EQ(mkfifo(dir.file("fifo.wav").c_str(), 0644), 0);
    EXPECT_NE(check_media_file(dir.file("empty.wav").c_str(), MediaKind::EFFECT), nullptr);
    EXPECT_NE(check_media_file(dir.file("folder.wav").c_str(), MediaKind::EFFECT), nullptr);
    EXPECT_NE(check_media_file(dir.file("fifo.wav").c_str(), MediaKind::EFFECT), nullptr);
    // Null therefore means "no objection", not that the file exists or can be read.
    EXPECT_EQ(check_media_file(dir.file("missing.wav").c_str(), MediaKind::EFFECT), nullptr);
}

// --- The whole program.

struct Refusal {
    // `name` labels the case in failures, `path` is the file replaced inside the scratch
    // directory, and `kind` selects the rules when the test works out the expected reason for
    // itself.
    const char *name;
    const char *path;
    MediaKind kind;
    std::string bytes;
    std::string headline; // empty: the file is skipped in silence and the game runs
};

// Builds a tiny file with a huge claim: 65535 x 65535 is about 4.3 billion pixels, yet the file
// has 1024 bytes. Memory use then shows whether the header was believed.
std::string huge_header_bmp(uint32_t width, uint32_t height)
{
    std::string bmp = plain_bmp(4, 4);
    set_u32(bmp, 18, width);
    set_u32(bmp, 22, height);
    bmp.resize(1024, '\x20');
    return bmp;
}

// 8-bit mono at 8000 Hz, the samples that grow the most in the mixer's format.
std::string twenty_megabyte_wav()
{
    std::string wav = tiny_wav();
    set_u16(wav, 24 - 2, 1);  // mono
    set_u32(wav, 24, 8000);   // samples a second
    set_u32(wav, 28, 8000);   // bytes a second
    set_u16(wav, 32, 1);      // bytes a frame
    set_u16(wav, 34, 8);      // bits
    // Comes last and sets both length fields to match, so the file is consistent throughout and
    // its size is what gets it refused. The 20971476 samples would play for about 44 minutes.
    resize_wav(wav, 20 * 1024 * 1024);
    return wav;
}

std::string module_titled_mthd()
{
    std::string s3m = tiny_s3m();
    // The rest of the module stays valid, so the refusal rests on the first four bytes.
    title("MThd")(s3m);
    return s3m;
}

// Each damaged file is refused with its message at once and in about the memory of a normal
// start; the libraries took gigabytes (or spun for ever) on these.
TEST(MediaCheck, TheGameRefusesLyingHeadersAtOnceAndInAFewMegabytes)
{
    // The runs need a complete set of game data to copy; the module serves as the sign that it is
    // there.
    if (!std::filesystem::exists(SHIPPED_DATA / "music/decision.s3m")) {
        GTEST_SKIP() << "no media in " << SHIPPED_DATA;
    }
    const std::string background_error =
        std::string("\nError: I could not open the background image:\n./") + BACKGROUND_FILE + "\n";
    const std::string sound_error = "\nError: I could not load the sound file:\n./data/sounds/bullet.wav\n";
    // The AIFF entry claims 0x3e8 = 1000 bytes in a file of 40. Its literal is split after \xe8
    // because the A of AIFF would otherwise be read as part of the hex escape, and it needs its
    // length given because of the zero bytes.
    const Refusal refusals[] = {
        {"a 65535x65535 header", BACKGROUND_FILE, MediaKind::BACKGROUND, huge_header_bmp(65535, 65535), background_error},
        {"a 1x2000000000 header", BACKGROUND_FILE, MediaKind::BACKGROUND, huge_header_bmp(1, 2000000000), background_error},
        {"a 1x1 background", BACKGROUND_FILE, MediaKind::BACKGROUND, plain_bmp(1, 1), background_error},
        {"a 640x480 background", BACKGROUND_FILE, MediaKind::BACKGROUND, plain_bmp(640, 480), background_error},
        {"a truncated AIFF as a sound", "data/sounds/bullet.wav", MediaKind::EFFECT,
         std::string("FORM\0\0\x03\xe8" "AIFFSSND\0\0\x03\xe8", 20) + std::string(20, '\0'), sound_error},
        {"a 65535x65535 icon", "data/icons/orbitshard-32.bmp", MediaKind::ICON, huge_header_bmp(65535, 65535), ""},
        // The mixer took 491 MB and 2.6 s for it.
        {"a 20 MB sound", "data/sounds/bullet.wav", MediaKind::EFFECT, twenty_megabyte_wav(), sound_error},
        // The first bytes sent it to the MIDI decoder, which loaded a soundfont for it.
        {"a module titled MThd", "data/music/decision.s3m", MediaKind::MUSIC, module_titled_mthd(),
         "\nError: I could not load the music file:\n./data/music/decision.s3m\n"},
    };
    ScratchDir normal;
    normal.copy_game_data();
    Launch quit;
    quit.quit_when_ready = true;
    // An undamaged start sets the memory limit and the expected log for the cases below, so the
    // test stops if this run fails.
    const Outcome baseline = run_program(normal, quit);
    ASSERT_TRUE(baseline.exited);
    ASSERT_EQ(baseline.status, 0) << baseline.log;
    // Added to the normal peak, not a limit by itself. It is less than the 20 MB of the large
    // sound.
    constexpr long FEW_MEGABYTES_KB = 16 * 1024;
    constexpr double AT_ONCE_S = 5; // a second or less here; the margin is for a loaded machine

    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // A new copy of the data for each case, so one damaged file cannot affect the next run.
        ScratchDir dir;
        dir.copy_game_data();
        dir.write(refusal.path, refusal.bytes);
        Launch run;
        run.quit_when_ready = true;
        // Longer than AT_ONCE_S, so a run that is merely slow still ends and reports its time,
        // while one that hangs is killed.
        run.time_limit_s = 15;
        const Outcome outcome = run_program(dir, run);
        ASSERT_TRUE(outcome.exited) << "killed after " << outcome.seconds << " s";
        printf("%s: %.2f s, %ld kB at most (a normal start: %.2f s, %ld kB)\n", refusal.name,
               outcome.seconds, outcome.peak_memory_kb, baseline.seconds, baseline.peak_memory_kb);
        EXPECT_LT(outcome.seconds, AT_ONCE_S);
        EXPECT_LT(outcome.peak_memory_kb, baseline.peak_memory_kb + FEW_MEGABYTES_KB)
            << "a normal start took " << baseline.peak_memory_kb << " kB";
        if (refusal.headline.empty()) {
            EXPECT_EQ(outcome.status, 0);
            // The whole log must equal that of a normal start, so even a warning about the skipped
            // file would fail.
            EXPECT_EQ(outcome.log, baseline.log) << "skipped in silence";
            continue;
        }
        EXPECT_EQ(outcome.status, 1);
        // The headline and the intro are searched for as one string, so nothing may come between
        // them.
        const size_t at = outcome.log.find(refusal.headline + SDL_ERROR_INTRO);
        ASSERT_NE(at, std::string::npos) << outcome.log;
        // Takes everything to the end of the log, not just one line, so the comparison below also
        // fails if the program printed anything after the message.
        const std::string reason = outcome.log.substr(at + refusal.headline.size() + strlen(SDL_ERROR_INTRO));
        // Runs the same check in the test's own process on the same file, so the wording of the
        // reasons can change without touching this test.
        const char *expected = check_media_file(dir.file(refusal.path).c_str(), refusal.kind);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(reason, std::string(expected) + "\n\n") << "the check's reason, as SDL's error text";
    }
}

} // namespace
