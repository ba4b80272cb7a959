// test_faults.cpp -- the whole program under faults: a saved game that cannot be written leaves
// the previous file as it was and the exit orderly; a damaged background, icon, sound or module
// ends start-up with that file's message and status 1, or is taken and played, never a crash.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "app/saved_game.h"
#include "harness.h"
#include "platform/media_check.h"
#include "program_runner.h"
#include "world/rules.h"
#include "world/world.h"

using namespace program_runner;

namespace {

// Runs the game as a separate program in a scratch directory and judges it by exit status, log,
// error output and the files it leaves. The save tests plant a recognisable saved game, set up one
// obstacle, start and quit the game, then compare the file byte for byte. The media tests combine
// the MEDIA and DAMAGES tables: one damaged file among intact ones for each run. The last test
// uses the same tables but loads the damaged sounds and modules into the mixer inside the test
// process.
const char STATE_FILE[] = "orbitshard-state.dat";
// Searched for in the log character for character, so its spelling has to match what the program
// prints.
const char SDL_ERROR_INTRO[] = "The Simple DirectMedia error that occured was:\n";
// Any name SDL does not know keeps the audio subsystem from starting.
const std::pair<std::string, std::string> NO_AUDIO{"SDL_AUDIODRIVER", "no-such-driver"};

// No sanitizer report and no UBSan finding in what the program wrote to its standard error.
void expect_no_sanitizer_report(const Outcome &outcome)
{
    EXPECT_EQ(outcome.error_output.find("Sanitizer"), std::string::npos) << outcome.error_output;
    // UBSan by default prints its finding and lets the program go on, so the exit status alone
    // would not show it.
    EXPECT_EQ(outcome.error_output.find("runtime error:"), std::string::npos) << outcome.error_output;
}

// --- The saved game cannot be written.

// A game in progress as the game saves it, but under a header line of its own: the header is
// never read, and a save that succeeds writes the game's own, so any save shows.
std::string previous_saved_game(const ScratchDir &dir)
{
    clear_world();
    resume_available = 1;
    lives = 2;
    level = 7;
    send_ship_home();
    score = 4321;
    high_score = 98765;
    harness::place_rock(3, 30, 200, 3);
    for (int k = 0; k < OUTLINE_POINTS; k++) {
        rocks[3].outline[k] = {k % 3, 60 * k + 5};
    }
    const std::string bytes = saved_game_of_world(dir);
    const std::string game_header = "Orbitshard State File\n";
    EXPECT_EQ(bytes.compare(0, game_header.size(), game_header), 0);
    return "Saved by hand\n" + bytes.substr(game_header.size());
}

// A save's temporary, whose last six characters are its own.
const char TEMPORARY[] = "orbitshard-state.dat.tmp-XXXXXX";

// The report of `failed` as a pattern: a temporary's own characters stand for any.
std::string report_pattern(const std::string &failed, int error)
{
    std::string name = failed;
    const size_t unique = name.find("XXXXXX");
    name = std::regex_replace(name, std::regex("[.]"), "[.]");
    if (unique != std::string::npos) {
        name = std::regex_replace(name, std::regex("XXXXXX"), "[A-Za-z0-9]{6}");
    }
    return name + ": " + strerror(error) + "\n";
}

// One way to make saving fail. set_up may change both the directory and how the program is
// launched; the other fields say what must be reported and where it can be seen.
struct SaveFault {
    const char *name;
    std::function<void(const ScratchDir &, Launch &)> set_up;
    const char *failed; // the file the report names
    int error;
    bool report_visible; // the standard error stream and the log are files under the same limit
    bool log_unwritable;
};

TEST(SaveFaults, AnUnwritableSavedGameKeepsThePreviousFileAndTheExitOrderly)
{
    const SaveFault faults[] = {
        {"a file-size limit of 0 bytes", [](const ScratchDir &, Launch &run) { run.file_size_limit = 0; },
         TEMPORARY, EFBIG, false, false},
        {"a file-size limit that cuts the write short",
         [](const ScratchDir &, Launch &run) { run.file_size_limit = 1000; }, TEMPORARY, EFBIG, true,
         false},
        {"a read-only directory",
         [](const ScratchDir &dir, Launch &run) {
             // Readable by the unprivileged user root hands the run to, whatever the umask.
             for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path())) {
                 chmod(entry.path().string().c_str(), entry.is_directory() ? 0755 : 0644);
             }
             ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
             run.without_root = true;
         },
         "orbitshard-state.dat", EACCES, true, true},
        // A saved game that is there but cannot be read is never replaced: its high score would
        // be lost (as after a run with sudo and umask 077 left it root's, mode 0600).
        {"a saved game the player may not read",
         [](const ScratchDir &dir, Launch &run) {
             const std::string state = dir.file(STATE_FILE);
             if (geteuid() != 0) {
                 ASSERT_EQ(chmod(state.c_str(), 0), 0);
                 return;
             }
             for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path())) {
                 chmod(entry.path().string().c_str(), entry.is_directory() ? 0755 : 0644);
             }
             ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
             ASSERT_EQ(chown(state.c_str(), 0, 0), 0);
             ASSERT_EQ(chmod(state.c_str(), 0600), 0);
             run.without_root = true;
         },
         "orbitshard-state.dat", EACCES, true, false},
        {"a saved game whose reading fails",
         [](const ScratchDir &, Launch &run) {
             run.env.emplace_back("LD_PRELOAD", ORBITSHARD_SAVE_FAULTS_LIBRARY);
             run.env.emplace_back("ORBITSHARD_FAULT_READ", "EIO");
         },
         "orbitshard-state.dat", EIO, true, false},
    };
    std::string skipped;
    for (const SaveFault &fault : faults) {
        SCOPED_TRACE(fault.name);
        ScratchDir dir;
        dir.write(BACKGROUND_FILE, background_bmp());
        const std::string previous = previous_saved_game(dir);
        dir.write(STATE_FILE, previous);
        Launch run;
        run.env = {NO_AUDIO};
        run.quit_when_ready = true;
        fault.set_up(dir, run);
        if (run.without_root && geteuid() == 0 && !unprivileged_user_exists()) {
            skipped += std::string(fault.name) + ": root ignores permissions and there is no "
                                                 "user nobody to run as. ";
            continue;
        }

        const Outcome outcome = run_program(dir, run);
        ASSERT_EQ(chmod(dir.file(STATE_FILE).c_str(), 0644), 0);
        ASSERT_TRUE(outcome.exited) << outcome.error_output;
        EXPECT_EQ(outcome.status, 0);
        expect_no_sanitizer_report(outcome);
        EXPECT_TRUE(read_file(dir.file(STATE_FILE)) == previous) << "the previous file changed";
        const std::string pattern = report_pattern(fault.failed, fault.error);
        const std::regex report(pattern);
        if (fault.report_visible) {
            EXPECT_TRUE(std::regex_search(outcome.error_output, report)) << outcome.error_output;
        }
        if (fault.report_visible && !fault.log_unwritable) {
            EXPECT_TRUE(std::regex_match(outcome.error_output, report))
                << "said once, and nothing else: " << outcome.error_output;
            const std::string prefix = "Saving the game failed: ";
            const std::regex failures(prefix);
            const auto lines = std::distance(
                std::sregex_iterator(outcome.log.begin(), outcome.log.end(), failures),
                std::sregex_iterator());
            EXPECT_EQ(lines, 1) << outcome.log;
            EXPECT_TRUE(std::regex_search(outcome.log, std::regex(prefix + pattern)))
                << outcome.log;
        }
        for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.rfind(std::string(STATE_FILE) + ".tmp-", 0) != 0) << name << " left";
        }
        if (fault.log_unwritable) {
            EXPECT_FALSE(file_exists(dir.file("stderr.txt")));
            EXPECT_NE(outcome.error_output.find("Unable to initialize SDL_AUDIO: "), std::string::npos)
                << "the diagnostics go to the standard error stream instead";
        }
    }
    if (!skipped.empty()) {
        GTEST_SKIP() << skipped;
    }
}

// The same start and quit with nothing in the way: the quit does write, so the faults above are
// what kept the previous file.
TEST(SaveFaults, WithNothingInTheWayTheQuitRewritesTheSavedGame)
{
    ScratchDir dir;
    dir.write(BACKGROUND_FILE, background_bmp());
    const std::string previous = previous_saved_game(dir);
    dir.write(STATE_FILE, previous);
    Launch run;
    run.env = {NO_AUDIO};
    run.quit_when_ready = true;
    const Outcome outcome = run_program(dir, run);
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 0);
    // Only the first line may differ: the 14 characters of the hand-made header are cut off and
    // the game's own put in front.
    EXPECT_TRUE(read_file(dir.file(STATE_FILE)) ==
                "Orbitshard State File\n" + previous.substr(std::string("Saved by hand\n").size()))
        << "the same state under the game's own header line";
    EXPECT_EQ(outcome.error_output, "");
}

// --- Damaged media.

enum class Role { BACKGROUND, ICON, SOUND, MUSIC };

struct MediaFile {
    const char *path; // below the game's directory
    Role role;
};

// Every path has to start with "data/", because the lookup of shipped files cuts off the first
// five characters.
const MediaFile MEDIA[] = {
    {BACKGROUND_FILE, Role::BACKGROUND}, {"data/icons/orbitshard-32.bmp", Role::ICON},
    {"data/sounds/bullet.wav", Role::SOUND},         {"data/sounds/ast1.wav", Role::SOUND},
    {"data/sounds/ast2.wav", Role::SOUND},           {"data/sounds/ast3.wav", Role::SOUND},
    {"data/sounds/ast4.wav", Role::SOUND},           {"data/sounds/thrust.wav", Role::SOUND},
    {"data/sounds/explode.wav", Role::SOUND},        {"data/sounds/gameover.wav", Role::SOUND},
    {"data/sounds/extralife.wav", Role::SOUND},      {"data/music/decision.s3m", Role::MUSIC},
};

struct Damage {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    std::string (*apply)(const std::string &);
    bool always_refused; // no loader can take what is left
};

std::string flip(std::string bytes, size_t from, size_t step, char mask)
{
    // With from 64 and step 3 this changes bytes 64, 67, 70 and so on. Input no longer than `from`
    // comes back unchanged.
    for (size_t i = from; i < bytes.size(); i += step) {
        bytes[i] = static_cast<char>(bytes[i] ^ mask);
    }
    return bytes;
}

// Input needs at least 16 bytes: the header flip calls substr(16), which throws on anything
// shorter.
const Damage DAMAGES[] = {
    {"empty", [](const std::string &) { return std::string(); }, true},
    {"cut to 10 bytes", [](const std::string &b) { return b.substr(0, 10); }, true},
    {"cut in half", [](const std::string &b) { return b.substr(0, b.size() / 2); }, false},
    {"cut before the last byte", [](const std::string &b) { return b.substr(0, b.size() - 1); }, false},
    {"header flipped", [](const std::string &b) { return flip(b.substr(0, 16), 0, 1, '\xff') + b.substr(16); },
     false},
    {"header sizes at their maximum",
     [](const std::string &b) {
         std::string out = b;
         // Starting at 4 spares the mark at the front, such as RIFF in a WAV, so a loader gets
         // past it and meets the huge sizes in bytes 4 to 63.
         for (size_t i = 4; i < 64 && i < out.size(); i++) {
             out[i] = '\xff';
         }
         return out;
     },
     false},
    {"every third byte past the headers flipped", [](const std::string &b) { return flip(b, 64, 3, '\x5a'); },
     false},
};

// The game's media: the hand-made minimal ones, or those the game ships with.
enum class MediaSet { HAND_MADE, SHIPPED };

const std::filesystem::path SHIPPED_DATA = std::filesystem::path(ORBITSHARD_SOURCE_DIR) / "data";

bool shipped_media_present()
{
    for (const MediaFile &media : MEDIA) {
        // SHIPPED_DATA already ends in "data", so "data/sounds/ast1.wav" is cut to
        // "sounds/ast1.wav". One missing file rules out the whole set.
        if (!std::filesystem::exists(SHIPPED_DATA / std::string(media.path).substr(5))) {
            return false;
        }
    }
    return true;
}

std::string media_bytes(MediaSet set, const MediaFile &media)
{
    if (set == MediaSet::SHIPPED) {
        return read_file((SHIPPED_DATA / std::string(media.path).substr(5)).string());
    }
    switch (media.role) {
    case Role::BACKGROUND:
        return background_bmp();
    case Role::ICON:
        return plain_bmp(ICON_SIZE, ICON_SIZE);
    case Role::SOUND:
        return tiny_wav();
    case Role::MUSIC:
        return tiny_s3m();
    }
    return "";
}

void write_media(const ScratchDir &dir, MediaSet set)
{
    for (const MediaFile &media : MEDIA) {
        dir.write(media.path, media_bytes(set, media));
    }
}

// The start-up message that names this file, up to SDL's error text.
std::vector<std::string> headlines(const MediaFile &media)
{
    const std::string path = std::string("./") + media.path;
    switch (media.role) {
    case Role::BACKGROUND:
        // A background can fail at two points, on opening or on conversion, and either message is
        // accepted.
        return {"\nError: I could not open the background image:\n" + path + "\n",
                "\nError: I couldn't convert the background imageto the display format!\n"};
    case Role::SOUND:
        return {"\nError: I could not load the sound file:\n" + path + "\n"};
    case Role::MUSIC:
        return {"\nError: I could not load the music file:\n" + path + "\n"};
    case Role::ICON:
        // An icon has no fatal message. The empty list makes expect_fatal_report fail if it is
        // ever asked about one.
        break;
    }
    return {};
}

// The log ends with one of the file's headlines and SDL's one-line error text.
void expect_fatal_report(const std::string &log, const MediaFile &media)
{
    const std::string intro = SDL_ERROR_INTRO;
    size_t found = std::string::npos;
    for (const std::string &headline : headlines(media)) {
        const size_t at = log.find(headline + intro);
        if (at != std::string::npos) {
            // Points just past the intro, where SDL's own text begins.
            found = at + headline.size() + intro.size();
        }
    }
    ASSERT_NE(found, std::string::npos) << log;
    const std::string error = log.substr(found);
    // The text must be at least one character and two newlines; this also keeps size() - 2 below
    // from wrapping round. For "abc\n\n" the first newline is at 3, which is 5 - 2.
    ASSERT_GE(error.size(), 3u) << log;
    EXPECT_EQ(error.find('\n'), error.size() - 2) << "SDL's error text, one line, then the end: " << log;
}

struct MediaCase {
    MediaSet set;
    MediaFile media;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MediaCase.
void PrintTo(const MediaCase &c, std::ostream *out)
{
    *out << (c.set == MediaSet::SHIPPED ? "shipped " : "hand-made ") << c.media.path;
}

class DamagedMedia : public testing::TestWithParam<MediaCase> {};

TEST_P(DamagedMedia, EndsStartUpWithItsMessageOrRunsNeverCrashes)
{
    const MediaCase &c = GetParam();
    if (c.set == MediaSet::SHIPPED && !shipped_media_present()) {
        GTEST_SKIP() << "no media in " << SHIPPED_DATA;
    }
    const std::string intact = media_bytes(c.set, c.media);
    int refused = 0;
    for (const Damage &damage : DAMAGES) {
        SCOPED_TRACE(damage.name);
        ScratchDir dir;
        write_media(dir, c.set);
        // Has to come after write_media, replacing its intact copy, so that this file is the only
        // thing wrong.
        dir.write(c.media.path, damage.apply(intact));
        Launch run;
        // Audio is not switched off as in the save tests, since otherwise the sounds and the
        // module would not be put to the test.
        run.quit_when_ready = true;
        const Outcome outcome = run_program(dir, run);
        ASSERT_TRUE(outcome.exited) << "ended by a signal or the time limit\n" << outcome.error_output;
        expect_no_sanitizer_report(outcome);
        // Three outcomes: a damaged icon must still give status 0, damage no loader can take must
        // give 1 for the other roles, and the rest may give either.
        if (c.media.role == Role::ICON || !damage.always_refused) {
            EXPECT_TRUE(outcome.status == 0 || (c.media.role != Role::ICON && outcome.status == 1))
                << outcome.status;
        } else {
            EXPECT_EQ(outcome.status, 1);
        }
        if (outcome.status == 1) {
            refused++;
            expect_fatal_report(outcome.log, c.media);
            EXPECT_FALSE(file_exists(dir.file(STATE_FILE))) << "a failed start writes no saved game";
        } else {
            EXPECT_EQ(outcome.log.find("Error:"), std::string::npos) << outcome.log;
            EXPECT_EQ(read_file(dir.file(STATE_FILE)).size(), 1827u) << "an orderly quit saves";
        }
    }
    // Both outcomes can pass, so the count shows how the damaged files were actually received.
    printf("%s: %d of %zu damaged files refused, the others taken\n", c.media.path, refused,
           sizeof DAMAGES / sizeof DAMAGES[0]);
}

std::vector<MediaCase> all_media_cases()
{
    std::vector<MediaCase> cases;
    for (MediaSet set : {MediaSet::HAND_MADE, MediaSet::SHIPPED}) {
        for (const MediaFile &media : MEDIA) {
            // Two sets of 12 files make 24 cases. Shipped ones are listed even when their files
            // are absent, so they appear as skipped.
            cases.push_back({set, media});
        }
    }
    return cases;
}

std::string media_case_name(const testing::TestParamInfo<MediaCase> &info)
{
    // Test names may hold only letters, digits and underscores and must be unique; the prefix
    // separates the two sets. The ast1.wav case becomes hand_made_ast1_wav.
    std::string name = std::string(info.param.set == MediaSet::SHIPPED ? "shipped_" : "hand_made_") +
                       std::filesystem::path(info.param.media.path).filename().string();
    for (char &ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Media, DamagedMedia, testing::ValuesIn(all_media_cases()), media_case_name);

// A damaged sound or module the mixer takes is played as the game would play it, on the real
// mixer with the dummy audio device, for long enough to mix it through.
TEST(DamagedMediaPlayback, WhatTheMixerTakesPlaysWithoutCrashing)
{
    // The real mixer and the real clock, whatever an earlier test in this process chose.
    harness::fake_mixer = false;
    // SDL_Delay below must take real time, or nothing would be mixed before the halt.
    harness::virtual_clock = false;
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // 256 frames at 16000 a second are 16 ms a buffer, so the 60 ms for a sound cover about three
    // buffers and the 250 ms for a module about fifteen.
    ASSERT_EQ(Mix_OpenAudio(16000, AUDIO_S16LSB, 2, 256), 0) << Mix_GetError();
    ScratchDir dir;
    int sounds_played = 0;
    int modules_played = 0;
    for (MediaSet set : {MediaSet::HAND_MADE, MediaSet::SHIPPED}) {
        if (set == MediaSet::SHIPPED && !shipped_media_present()) {
            // Skipping the whole test here would lose the hand-made results and leave the mixer
            // open.
            continue;
        }
        for (const MediaFile &media : MEDIA) {
            if (media.role != Role::SOUND && media.role != Role::MUSIC) {
                continue;
            }
            const std::string intact = media_bytes(set, media);
            for (const Damage &damage : DAMAGES) {
                SCOPED_TRACE(std::string(media.path) + ", " + damage.name);
                const std::string path = dir.file(media.role == Role::MUSIC ? "damaged.s3m" : "damaged.wav");
                // write takes a path below the directory, so the directory and its slash are cut
                // off. Each damaged file overwrites the previous one.
                dir.write(path.substr(dir.path().size() + 1), damage.apply(intact));
                if (media.role == Role::SOUND) {
                    // The final 1 makes the mixer close the stream, also when loading fails.
                    Mix_Chunk *chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
                    if (chunk == nullptr) {
                        continue;
                    }
                    Mix_PlayChannelTimed(-1, chunk, 0, -1);
                    SDL_Delay(60);
                    // No channel may still be reading the chunk when it is freed.
                    Mix_HaltChannel(-1);
                    Mix_FreeChunk(chunk);
                    sounds_played++;
                } else {
                    Mix_Music *music = Mix_LoadMUS(path.c_str());
                    if (music == nullptr) {
                        continue;
                    }
                    // Loops without end, so even a very short module keeps the mixer busy for the
                    // whole delay.
                    Mix_PlayMusic(music, -1);
                    SDL_Delay(250);
                    Mix_HaltMusic();
                    Mix_FreeMusic(music);
                    modules_played++;
                }
            }
        }
    }
    Mix_CloseAudio();
    SDL_Quit();
    // The flipped bodies keep every header intact, so at least those are taken and played.
    EXPECT_GT(sounds_played, 0);
    EXPECT_GT(modules_played, 0);
    printf("damaged media played: %d sounds, %d modules\n", sounds_played, modules_played);
}

} // namespace
