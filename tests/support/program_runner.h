// program_runner.h -- runs the real orbitshard binary in a scratch directory, for tests of the
// whole program: start-up messages, exit status, files left behind.
#ifndef ORBITSHARD_TEST_PROGRAM_RUNNER_H
#define ORBITSHARD_TEST_PROGRAM_RUNNER_H

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace program_runner {

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &relative) const { return path_ + "/" + relative; }
    // Writes `bytes` to a file below the directory, making the directories on the way.
    void write(const std::string &relative, const std::string &bytes) const;
    // Copies the repository's media tree into ./data.
    void copy_game_data() const;

private:
    std::string path_;
};

// A stream whose text a test reads back: in memory, or where the C library has no
// open_memstream (Windows), a file in a scratch directory of its own.
class CaughtStream {
public:
    CaughtStream();
    ~CaughtStream();
    CaughtStream(const CaughtStream &) = delete;
    CaughtStream &operator=(const CaughtStream &) = delete;

    FILE *stream() const { return file_; }
    // Closes the stream and gives what was written to it.
    std::string text();

private:
#ifdef _WIN32
    ScratchDir dir_;
#else
    char *buffer_ = nullptr;
    size_t size_ = 0;
#endif
    FILE *file_;
};

struct Outcome {
    bool exited = false;   // ended by exit(), not by a signal or the time limit
    int status = -1;       // its exit status
    std::string log;       // "stderr.txt", if it exists
    std::string error_output; // what the program wrote to its standard error stream
    std::string output;       // ... and to its standard output
    double seconds = 0;       // from the start to the end
    long peak_memory_kb = 0;  // the largest resident set it reached
};

struct Launch {
    std::string binary = ORBITSHARD_BINARY;                   // the game to run
    std::vector<std::string> args;                            // after the program name
    std::vector<std::pair<std::string, std::string>> env;     // set on top of ours
    bool quit_when_ready = false; // send SIGTERM (which SDL turns into a quit event) once up
    bool kill_when_ready = false; // send SIGKILL instead, as a crash or a closed terminal would
    std::function<void(pid_t)> when_ready; // called once up, before the signal
    bool close_standard_streams = false;   // start it with descriptors 0-2 closed
    bool start_game = false;      // with quit_when_ready: start a new game first, quit in play
    double time_limit_s = 20;
    long file_size_limit = -1;    // bytes any file may grow to (RLIMIT_FSIZE, SIGXFSZ ignored)
    bool without_root = false;    // when started as root, run as "nobody": permissions then hold
    // With several copies: called before copy i starts, each started only once the one before
    // is up (has loaded its saved game). Each copy finds its number in ORBITSHARD_COPY.
    std::function<void(int)> before_each_start;
};

// Whether there is a user "nobody" for `without_root` to run as.
bool unprivileged_user_exists();

// Runs the game binary in `dir` and waits for it to end (killing it past the time limit).
Outcome run_program(const ScratchDir &dir, const Launch &run);
// Runs `count` copies in `dir` at once; with quit_when_ready, all are signalled together once
// every one is up. The outcomes are in starting order; `log` is the one shared log.
std::vector<Outcome> run_programs_together(const ScratchDir &dir, const Launch &run, int count);

std::string read_file(const std::string &path);
bool file_exists(const std::string &path);
// The saved game of the world as it stands, as the game writes it (made in `dir` and taken away).
std::string saved_game_of_world(const ScratchDir &dir);

// The background image, spelled here only: below a game's folder, and below its data folder. The
// tests do not take the game's own path, so that a wrong one there fails its messages' tests.
constexpr char BACKGROUND_FILE[] = "data/images/redspot-e.bmp";
constexpr const char *BACKGROUND_IMAGE = BACKGROUND_FILE + sizeof "data/" - 1;

// Little-endian fields of the media files the tests make and damage: appended, or set in place.
void put_u16(std::string &out, uint32_t value);
void put_u32(std::string &out, uint32_t value);
void set_u16(std::string &bytes, size_t at, uint32_t value);
void set_u32(std::string &bytes, size_t at, uint32_t value);

// An uncompressed 24-bit BMP of one grey, and a short silent 16-bit mono WAV.
std::string plain_bmp(uint32_t width, uint32_t height);
std::string background_bmp(); // of the screen's size, as the game wants it
// A one-pattern, one-instrument S3M module that plays one short note; the module player refuses
// a module without instruments.
std::string tiny_s3m();
std::string tiny_wav();

} // namespace program_runner

#endif
