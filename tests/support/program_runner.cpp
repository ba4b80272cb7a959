// program_runner.cpp -- starting, quitting and inspecting the real game binary.
#include "program_runner.h"

#include "app/saved_game.h"
#include "base/screen_size.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace program_runner {

namespace {

// The account used when the tests run as root. Root passes file permission checks, so a test of a
// read-only directory would prove nothing under it.
const char UNPRIVILEGED_USER[] = "nobody";

double seconds_now()
{
    // The monotonic clock does not jump when the system time is set, so deadlines and measured
    // durations hold.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The game takes SIGTERM for "quit" once SDL has installed its handler, which it does while it
// starts video, before the first event poll. The preloaded ready_signal library reports that poll
// through a pipe. (The signal masks in /proc are no proof: under an emulator such as qemu-user
// they show the emulator's own handlers from the first instruction.)
struct ReadySignal {
    int read_end = -1;
    int write_end = -1;
};

ReadySignal open_ready_signal()
{
    int ends[2];
    // Close-on-exec keeps these descriptors out of the game copies, apart from the duplicate that
    // pass_ready_signal makes on purpose. Non-blocking lets reported_ready return at once while
    // nothing has been written.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
    return {ends[0], ends[1]};
}

// In the child: hands the write end to the game, past exec, with the library that uses it.
bool pass_ready_signal(const ReadySignal &ready, const std::string &library)
{
    // The duplicate lacks the close-on-exec flag, so it survives execv. Asking for 3 or higher
    // keeps it clear of the standard streams, which the launch may close afterwards.
    const int inherited = fcntl(ready.write_end, F_DUPFD, 3);
    if (inherited < 0) {
        return false;
    }
    std::string preload = library;
    const char *earlier = getenv("LD_PRELOAD");
    // Keeps a library that is already preloaded, behind ours: "a.so" with an earlier "b.so"
    // becomes "a.so:b.so".
    if (earlier != nullptr && *earlier != '\0') {
        preload += std::string(":") + earlier;
    }
    return setenv("ORBITSHARD_READY_FD", std::to_string(inherited).c_str(), 1) == 0 &&
           setenv("LD_PRELOAD", preload.c_str(), 1) == 0;
}

bool reported_ready(const ReadySignal &ready)
{
    char byte = 0;
    // Takes the byte out of the pipe, so one report is seen once and the caller has to remember
    // it. An empty pipe or a closed one counts as not ready.
    return read(ready.read_end, &byte, 1) == 1;
}

const fs::perms READABLE = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;

// A copy of `source` in `reachable`, readable and executable by everyone. Returns its path.
std::string copy_readable(const ScratchDir &reachable, const std::string &source, const char *name)
{
    const std::string copy = reachable.file(name);
    // Throws if the name is already taken in the directory, so each copy needs a name of its own.
    fs::copy_file(source, copy);
    fs::permissions(copy, READABLE);
    return copy;
}

// The unprivileged user cannot be trusted to reach the build tree (a clone in a directory only
// root may enter), so it runs a copy of the game from `reachable`, made world-readable, and reads
// the sanitizer's suppressions from a copy there too. Returns the path of the copied game.
std::string copy_for_unprivileged(const ScratchDir &reachable, const std::string &binary,
                                  std::vector<std::pair<std::string, std::string>> &env)
{
    // mkdtemp makes a directory that only its owner may enter, so it has to be opened before
    // another user can run anything from it.
    fs::permissions(reachable.path(), READABLE);
    const std::string copy = copy_readable(reachable, binary, "orbitshard");

    const char *lsan = getenv("LSAN_OPTIONS");
    const std::string key = "suppressions=";
    std::string options = lsan != nullptr ? lsan : "";
    const size_t at = options.find(key);
    if (at != std::string::npos) {
        const size_t from = at + key.size();
        // The value ends at the next ':' or at the end of the string. In
        // "suppressions=/a/b.supp:verbosity=1" it runs from 13 to 22, and only that part is
        // replaced by the path of the copy.
        const size_t to = std::min(options.find(':', from), options.size());
        const std::string suppressions =
            copy_readable(reachable, options.substr(from, to - from), "lsan.supp");
        // Appended last, so it wins over an LSAN_OPTIONS entry that the launch supplied, because
        // the child sets the variables in order.
        env.emplace_back("LSAN_OPTIONS", options.replace(from, to - from, suppressions));
    }
    return copy;
}

void pad_to_paragraph(std::string &out)
{
    // Rounds the size up to a multiple of 16 with zero bytes: 97 becomes 112, while 96 stays 96.
    out.resize((out.size() + 15) / 16 * 16, '\0');
}

} // namespace

bool unprivileged_user_exists()
{
    return getpwnam(UNPRIVILEGED_USER) != nullptr;
}

ScratchDir::ScratchDir()
{
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/orbitshard-test-XXXXXX";
    // Some C libraries draw the name from the clock alone (emscripten's under node, where test
    // processes run side by side and may ask in the same instant): a name taken is asked again.
    constexpr int ATTEMPTS = 1000;
    for (int attempt = 1;; attempt++) {
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr) {
            path_ = buffer.data();
            return;
        }
        if (errno != EEXIST || attempt == ATTEMPTS) {
            throw std::runtime_error("mkdtemp failed");
        }
    }
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // A test may have taken write permission from the directory, and its entries could not then be
    // removed. Errors are ignored because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string &relative, const std::string &bytes) const
{
    const fs::path target = file(relative);
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + target.string());
    }
}

void ScratchDir::copy_game_data() const
{
    fs::copy(fs::path(ORBITSHARD_SOURCE_DIR) / "data", file("data"), fs::copy_options::recursive);
}

namespace {

// One started copy of the game, with what it needs to be waited for.
struct Started {
    pid_t pid = -1;
    ReadySignal ready;
    std::string error_path;
    std::string output_path; // its standard output, beside error_path
    double started_at = 0;
    // Set once by reap(); wait_status and usage mean nothing before that.
    bool done = false;
    int wait_status = 0;
    rusage usage{};
};

// Forks and execs the game in `dir`, its standard error going to `error_path` and its standard
// output to a file beside it.
Started start_program(const ScratchDir &dir, const Launch &run, int copy, const std::string &error_path,
                      const std::string &binary, const std::string &ready_library,
                      const std::vector<std::pair<std::string, std::string>> &env,
                      const passwd *unprivileged)
{
    const uid_t uid = unprivileged != nullptr ? unprivileged->pw_uid : 0;
    const gid_t gid = unprivileged != nullptr ? unprivileged->pw_gid : 0;
    Started started;
    started.ready = open_ready_signal();
    started.error_path = error_path;
    started.output_path = error_path + ".stdout";
    started.started_at = seconds_now();
    const bool signal_when_ready = run.quit_when_ready || run.kill_when_ready;
    started.pid = fork();
    if (started.pid == 0) {
        if (chdir(dir.path().c_str()) != 0) {
            _exit(126);
        }
        const int error_fd = open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int output_fd = open(started.output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null_fd = open("/dev/null", O_RDONLY);
        if (error_fd < 0 || output_fd < 0 || null_fd < 0 || dup2(error_fd, 2) < 0 ||
            dup2(output_fd, 1) < 0 || dup2(null_fd, 0) < 0) {
            _exit(126);
        }
        // A test runner may have left SIGTERM ignored; SDL only catches what is at its default.
        signal(SIGTERM, SIG_DFL);
        for (const auto &[name, value] : env) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        if (signal_when_ready && !pass_ready_signal(started.ready, ready_library)) {
            _exit(126);
        }
        if (setenv("ORBITSHARD_COPY", std::to_string(copy).c_str(), 1) != 0 ||
            (run.start_game && setenv("ORBITSHARD_START_GAME", "1", 1) != 0)) {
            _exit(126);
        }
        if (run.file_size_limit >= 0) {
            const rlimit limit{static_cast<rlim_t>(run.file_size_limit),
                               static_cast<rlim_t>(run.file_size_limit)};
            // An ignored SIGXFSZ turns the cut write into an EFBIG error the program can see.
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR) {
                _exit(126);
            }
        }
        if (unprivileged != nullptr &&
            (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
            _exit(126);
        }
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(binary.c_str()));
        for (const std::string &arg : run.args) {
            argv.push_back(const_cast<char *>(arg.c_str()));
        }
        argv.push_back(nullptr);
        if (run.close_standard_streams) {
            close(0);
            close(1);
            close(2);
        }
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(started.ready.write_end);
    return started;
}

bool reap(Started &started, int options)
{
    // With WNOHANG, wait4 returns 0 for a running child and `done` stays false; with 0 it blocks
    // until the child ends. A finished child is not waited for again, as its pid may by then
    // belong to another process, and the read end is closed just once.
    if (!started.done && wait4(started.pid, &started.wait_status, options, &started.usage) == started.pid) {
        started.done = true;
        close(started.ready.read_end);
    }
    return started.done;
}

// Waits for every copy, signalling all of them together once every one has reported ready.
// `reported` holds which have reported ready already.
std::vector<Outcome> wait_programs(const ScratchDir &dir, const Launch &run,
                                   std::vector<Started> &copies, std::vector<bool> reported)
{
    const bool signal_when_ready = run.quit_when_ready || run.kill_when_ready;
    const double deadline = seconds_now() + run.time_limit_s;
    size_t ready = static_cast<size_t>(std::count(reported.begin(), reported.end(), true));
    bool signalled = false;
    std::vector<double> ended(copies.size(), 0);
    for (;;) {
        bool all_done = true;
        for (size_t i = 0; i < copies.size(); i++) {
            if (!copies[i].done && reap(copies[i], WNOHANG)) {
                ended[i] = seconds_now();
            }
            all_done = all_done && copies[i].done;
        }
        if (all_done) {
            break;
        }
        if (seconds_now() > deadline) {
            for (Started &copy : copies) {
                if (!copy.done) {
                    kill(copy.pid, SIGKILL);
                    reap(copy, 0);
                }
            }
            break;
        }
        if (signal_when_ready && !signalled) {
            for (size_t i = 0; i < copies.size(); i++) {
                if (!reported[i] && !copies[i].done && reported_ready(copies[i].ready)) {
                    reported[i] = true;
                    ready++;
                }
            }
            if (ready == copies.size()) {
                for (const Started &copy : copies) {
                    if (run.when_ready) {
                        run.when_ready(copy.pid);
                    }
                }
                for (const Started &copy : copies) {
                    kill(copy.pid, run.kill_when_ready ? SIGKILL : SIGTERM);
                }
                signalled = true;
            }
        }
        usleep(ready == copies.size() ? 1000 : 5000);
    }
    std::vector<Outcome> outcomes;
    const std::string log = read_file(dir.file("stderr.txt"));
    for (size_t i = 0; i < copies.size(); i++) {
        Outcome outcome;
        outcome.exited = WIFEXITED(copies[i].wait_status);
        outcome.status = outcome.exited ? WEXITSTATUS(copies[i].wait_status) : -1;
        outcome.log = log;
        outcome.error_output = read_file(copies[i].error_path);
        outcome.output = read_file(copies[i].output_path);
        outcome.seconds = (ended[i] > 0 ? ended[i] : seconds_now()) - copies[i].started_at;
        outcome.peak_memory_kb = copies[i].usage.ru_maxrss;
        outcomes.push_back(outcome);
    }
    return outcomes;
}

} // namespace

std::vector<Outcome> run_programs_together(const ScratchDir &dir, const Launch &run, int count)
{
    // The runner's own files stay out of the directory under test, which may be read-only.
    const ScratchDir capture;
    std::string binary = run.binary;
    std::string ready_library = ORBITSHARD_READY_LIBRARY;
    std::vector<std::pair<std::string, std::string>> env = run.env;
    std::optional<ScratchDir> reachable;
    const passwd *unprivileged = nullptr;
    if (run.without_root && geteuid() == 0) {
        unprivileged = getpwnam(UNPRIVILEGED_USER);
        if (unprivileged == nullptr) {
            throw std::runtime_error(std::string("no user ") + UNPRIVILEGED_USER + " to run as");
        }
        reachable.emplace();
        binary = copy_for_unprivileged(*reachable, binary, env);
        ready_library = copy_readable(*reachable, ORBITSHARD_READY_LIBRARY, "ready_signal.so");
    }
    std::vector<Started> copies;
    std::vector<bool> reported(static_cast<size_t>(count), false);
    for (int i = 0; i < count; i++) {
        if (run.before_each_start) {
            run.before_each_start(i);
        }
        copies.push_back(start_program(dir, run, i, capture.file("error-output-" + std::to_string(i)),
                                       binary, ready_library, env, unprivileged));
        // One at a time: this copy is up, or has ended, or the time is up, before the next.
        const double deadline = seconds_now() + run.time_limit_s;
        while (run.before_each_start && !reported[i] && !reap(copies.back(), WNOHANG) &&
               seconds_now() < deadline) {
            reported[i] = reported_ready(copies.back().ready);
            usleep(5000);
        }
    }
    return wait_programs(dir, run, copies, reported);
}

Outcome run_program(const ScratchDir &dir, const Launch &run)
{
    return run_programs_together(dir, run, 1).front();
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

#ifdef _WIN32
CaughtStream::CaughtStream() : file_(fopen(dir_.file("caught").c_str(), "wb"))
#else
CaughtStream::CaughtStream() : file_(open_memstream(&buffer_, &size_))
#endif
{
    if (file_ == nullptr) {
        throw std::runtime_error("cannot catch a stream");
    }
}

CaughtStream::~CaughtStream()
{
    if (file_ != nullptr) {
        fclose(file_);
    }
#ifndef _WIN32
    free(buffer_);
#endif
}

std::string CaughtStream::text()
{
    if (file_ != nullptr) {
        fclose(file_);
        file_ = nullptr;
    }
#ifdef _WIN32
    return read_file(dir_.file("caught"));
#else
    return std::string(buffer_ != nullptr ? buffer_ : "", size_);
#endif
}

std::string saved_game_of_world(const ScratchDir &dir)
{
    const std::string made = dir.file("made.dat");
    save_saved_game(made.c_str());
    const std::string bytes = read_file(made);
    std::filesystem::remove(made);
    return bytes;
}

bool file_exists(const std::string &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

void set_u16(std::string &bytes, size_t at, uint32_t value)
{
    // Low byte first, as the BMP, WAV and S3M formats want: 0x1320 is stored as 20 13. Higher bits
    // are dropped, and at() throws if the position lies past the end.
    bytes.at(at) = static_cast<char>(value & 0xff);
    bytes.at(at + 1) = static_cast<char>((value >> 8) & 0xff);
}

void set_u32(std::string &bytes, size_t at, uint32_t value)
{
    // The low half goes first, so 0x12345678 is stored as 78 56 34 12.
    set_u16(bytes, at, value & 0xffff);
    set_u16(bytes, at + 2, value >> 16);
}

void put_u16(std::string &out, uint32_t value)
{
    out.append(2, '\0');
    set_u16(out, out.size() - 2, value);
}

void put_u32(std::string &out, uint32_t value)
{
    out.append(4, '\0');
    set_u32(out, out.size() - 4, value);
}

std::string plain_bmp(uint32_t width, uint32_t height)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes 16, while 320
    // takes exactly 960.
    const uint32_t row_bytes = (width * 3 + 3) / 4 * 4;
    const uint32_t image_bytes = row_bytes * height;
    std::string bmp = "BM";
    // The two headers take 14 + 40 = 54 bytes, so a 320x240 picture gives a file of 54 + 230400 =
    // 230454 bytes.
    put_u32(bmp, 54 + image_bytes);
    put_u32(bmp, 0);
    put_u32(bmp, 54);
    put_u32(bmp, 40);
    put_u32(bmp, width);
    put_u32(bmp, height);
    put_u16(bmp, 1);
    put_u16(bmp, 24);
    put_u32(bmp, 0);
    put_u32(bmp, image_bytes);
    put_u32(bmp, 2835);
    put_u32(bmp, 2835);
    put_u32(bmp, 0);
    put_u32(bmp, 0);
    // One value fills everything, padding included, so neither the order of rows nor that of the
    // colour bytes matters.
    bmp.append(image_bytes, '\x20');
    return bmp;
}

std::string background_bmp()
{
    return plain_bmp(SCREEN_WIDTH, SCREEN_HEIGHT);
}

std::string tiny_wav()
{
    // At 16000 samples per second this is 10 ms of sound.
    const uint32_t samples = 160;
    const uint32_t data_bytes = samples * 2;
    std::string wav = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 + 320 = 356 in a file of 364.
    put_u32(wav, 36 + data_bytes);
    wav += "WAVEfmt ";
    put_u32(wav, 16);
    put_u16(wav, 1);         // PCM
    put_u16(wav, 1);         // mono
    put_u32(wav, 16000);     // samples per second
    put_u32(wav, 16000 * 2); // bytes per second
    put_u16(wav, 2);         // block align
    put_u16(wav, 16);        // bits per sample
    wav += "data";
    put_u32(wav, data_bytes);
    wav.append(data_bytes, '\0');
    return wav;
}

std::string tiny_s3m()
{
    const uint32_t sample_length = 64;
    std::string s3m = "tiny";
    s3m.resize(28, '\0');
    s3m += "\x1a\x10";
    s3m.append(2, '\0');
    put_u16(s3m, 2);      // orders
    put_u16(s3m, 1);      // instruments
    put_u16(s3m, 1);      // patterns
    put_u16(s3m, 0);      // flags
    put_u16(s3m, 0x1320); // tracker version
    put_u16(s3m, 2);      // unsigned samples
    s3m += "SCRM";
    s3m += "\x40\x06\x7d\x30";  // global volume, speed, tempo, master volume
    s3m.append(12, '\0');       // ultra-click, panning, reserved, special
    // The length is given because the text begins with a zero byte, which would otherwise end it
    // at once.
    s3m += std::string("\x00\x08\x01\x09", 4); // four channels in use
    s3m.append(28, '\xff');
    s3m += std::string("\x00\xff", 2); // order list: pattern 0, end
    // Room for the instrument and pattern pointers, which are filled in at the end when both
    // positions are known.
    const size_t pointers = s3m.size();
    s3m.append(4, '\0');
    pad_to_paragraph(s3m);

    const size_t instrument = s3m.size();
    std::string header(80, '\0');
    header[0] = 1; // a sampled instrument
    std::string fields;
    put_u32(fields, sample_length);
    put_u32(fields, 0);
    put_u32(fields, sample_length);
    // Length, loop start and loop end, 4 bytes each, at offsets 16 to 27 of the instrument header.
    header.replace(16, 12, fields);
    header[28] = 64; // volume
    std::string rate;
    put_u32(rate, 8363);
    header.replace(32, 4, rate);
    header.replace(76, 4, "SCRS");
    s3m += header;
    pad_to_paragraph(s3m);

    const size_t pattern = s3m.size();
    std::string rows = std::string("\x20\x30\x01", 3); // C-4, instrument 1, channel 0
    rows.append(64, '\0');                              // the ends of all 64 rows
    // The length word counts itself: 3 bytes of note and 64 row ends make 67, stored as 69.
    put_u16(s3m, static_cast<uint32_t>(rows.size() + 2));
    s3m += rows;
    pad_to_paragraph(s3m);

    const size_t sample = s3m.size();
    for (uint32_t i = 0; i < sample_length; i++) {
        // A square wave around 128, the middle of unsigned samples: four at 88, then four at 168.
        s3m += static_cast<char>((i / 4) % 2 != 0 ? 168 : 88);
    }
    // Positions are stored in units of 16 bytes, which is why each block was padded. This one has
    // 24 bits, high byte first and then the low word in little-endian order: the sample at 272
    // gives 17, stored as 0, 17, 0.
    s3m[instrument + 13] = static_cast<char>((sample / 16) >> 16);
    s3m[instrument + 14] = static_cast<char>((sample / 16) & 0xff);
    s3m[instrument + 15] = static_cast<char>(((sample / 16) >> 8) & 0xff);
    std::string paragraphs;
    // Here the instrument at 112 becomes 7 and the pattern at 192 becomes 12.
    put_u16(paragraphs, static_cast<uint32_t>(instrument / 16));
    put_u16(paragraphs, static_cast<uint32_t>(pattern / 16));
    s3m.replace(pointers, 4, paragraphs);
    return s3m;
}

} // namespace program_runner
