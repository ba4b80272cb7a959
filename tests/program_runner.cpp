// program_runner.cpp -- starting, quitting and inspecting the real game binary.
#include "program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace program_runner {

namespace {

// Runs the game binary as a child process inside a scratch directory and reports how it ended and
// what it wrote. The child arranges its directory, descriptors, signals, environment, limits and
// user in an order that matters, then turns into the game. Meanwhile the parent polls it against a
// deadline and, if asked, sends SIGTERM once that means quit. The byte helpers build a small
// picture and a small sound in memory, so tests need no media files for them.
constexpr uid_t NOBODY = 65534;

void put_u16(std::string &out, uint32_t value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void put_u32(std::string &out, uint32_t value)
{
    // The low half goes first, so the value comes out little-endian as BMP and WAV need:
    // 0x01020304 is appended as 04 03 02 01.
    put_u16(out, value & 0xffff);
    put_u16(out, value >> 16);
}

double seconds_now()
{
    timespec now{};
    // The monotonic clock keeps a change of the system time from moving the deadline in
    // run_program.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// SDL installs its SIGTERM handler while it starts video; from then on SIGTERM means "quit".
bool catches_sigterm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            // The mask is hexadecimal with signal n at bit n - 1. SIGTERM is 15, so bit 14
            // decides: a mask of 4000 gives true.
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (SIGTERM - 1)) & 1;
        }
    }
    // A process whose status can't be read counts as not catching the signal, and the polling loop
    // simply asks again.
    return false;
}

} // namespace

ScratchDir::ScratchDir()
{
    const char *tmp = getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one; otherwise the directory would land in the file
    // system's root.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/orbitshard-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = buffer.data();
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // A directory whose owner permissions were taken away could not be emptied, so they are
    // restored first. Both calls report through an error code because a destructor must not throw.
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

Outcome run_program(const ScratchDir &dir, const Launch &run)
{
    const std::string error_path = dir.path() + "/.error-output";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) {
            // Status 126 means the set-up before the game failed, 127 that the binary could not be
            // opened or executed. _exit leaves without running the exit handlers or flushing the
            // buffers copied from the parent.
            _exit(126);
        }
        // This happens before root is given up, so the file can be created even where the later
        // user may not write.
        const int error_fd = open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null_fd = open("/dev/null", O_RDONLY);
        if (error_fd < 0 || null_fd < 0 || dup2(error_fd, 2) < 0 || dup2(null_fd, 0) < 0) {
            _exit(126);
        }
        // A test runner may have left SIGTERM ignored; SDL only catches what is at its default.
        signal(SIGTERM, SIG_DFL);
        for (const auto &[name, value] : run.env) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        if (run.file_size_limit >= 0) {
            // Soft and hard limit are equal, so an unprivileged program cannot raise it again. The
            // limit holds for each file the child writes, its captured error output included.
            const rlimit limit{static_cast<rlim_t>(run.file_size_limit),
                               static_cast<rlim_t>(run.file_size_limit)};
            // An ignored SIGXFSZ turns the cut write into an EFBIG error the program can see.
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR) {
                _exit(126);
            }
        }
        // Opened before giving up root: "nobody" may be unable to reach the build tree (a clone
        // inside a directory only root may enter), though it can still run the binary itself.
        const int binary_fd = open(ORBITSHARD_BINARY, O_RDONLY | O_CLOEXEC);
        if (binary_fd < 0) {
            _exit(127);
        }
        // The user id goes last: once it has changed, the process may no longer alter its groups.
        // A run that is not root to begin with skips the step.
        if (run.without_root && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) {
            _exit(126);
        }
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(ORBITSHARD_BINARY));
        for (const std::string &arg : run.args) {
            argv.push_back(const_cast<char *>(arg.c_str()));
        }
        argv.push_back(nullptr);
        // Executing through the descriptor needs no path lookup as the new user; environ carries
        // the variables set above.
        fexecve(binary_fd, argv.data(), environ);
        _exit(127);
    }

    Outcome outcome;
    const double deadline = seconds_now() + run.time_limit_s;
    bool quit_sent = false;
    int wait_status = 0;
    for (;;) {
        // WNOHANG returns at once while the child runs, which leaves the loop free to check the
        // deadline and the quit signal.
        const pid_t done = waitpid(pid, &wait_status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (seconds_now() > deadline) {
            kill(pid, SIGKILL);
            // The blocking wait reaps the killed child and fills wait_status. Death by a signal
            // then gives exited false and status -1 below.
            waitpid(pid, &wait_status, 0);
            break;
        }
        if (run.quit_when_ready && !quit_sent && catches_sigterm(pid)) {
            // Sent earlier, SIGTERM would kill the game instead of asking it to quit. quit_sent
            // keeps it to one signal per run.
            kill(pid, SIGTERM);
            quit_sent = true;
        }
        usleep(5000);
    }
    outcome.exited = WIFEXITED(wait_status);
    outcome.status = outcome.exited ? WEXITSTATUS(wait_status) : -1;
    outcome.log = read_file(dir.file("stderr.txt"));
    outcome.error_output = read_file(error_path);
    unlink(error_path.c_str());
    return outcome;
}

std::string read_file(const std::string &path)
{
    // A file that cannot be opened yields an empty string, just like an empty file; file_exists
    // tells the two apart.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// True for a directory too, and false for a dangling link, because stat follows links.
bool file_exists(const std::string &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::string tiny_bmp()
{
    const uint32_t width = 4;
    const uint32_t height = 4;
    const uint32_t row_bytes = 12; // 4 pixels of 3 bytes, already a multiple of 4
    const uint32_t image_bytes = row_bytes * height;
    std::string bmp = "BM";
    // The pixels start after 14 bytes of file header and 40 of picture header, hence 54; with 48
    // bytes of pixels the file is 102 bytes long.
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
    bmp.append(image_bytes, '\x20');
    return bmp;
}

std::string tiny_wav()
{
    const uint32_t samples = 160;
    const uint32_t data_bytes = samples * 2;
    std::string wav = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: the 44 header bytes count as 36, plus 320 of
    // data makes 356 in a file of 364.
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

} // namespace program_runner
