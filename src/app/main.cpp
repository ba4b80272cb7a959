// main.cpp -- the life of the process: log, media, saved game, title and play, then the menu.
#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app/keys_settings.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/saved_game.h"
#include "app/session.h"
#include "platform/log.h"
#include "platform/media.h"

namespace {
const char MENU_DIR[] = "/usr/gp2x";
const char MENU_PROGRAM[] = "/usr/gp2x/gp2xmenu";
const char NULL_DEVICE[] = "/dev/null";
constexpr int STANDARD_STREAMS = 3; // descriptors 0, 1 and 2
constexpr mode_t LOG_MODE = 0666;   // less the umask, as fopen would

// A game started with its standard streams closed would otherwise hand descriptors 0-2 to the
// log, SDL's sockets or the audio file, and stderr's messages would land in them. open() takes
// the lowest free descriptor, so each closed one is filled in turn.
void open_closed_standard_streams()
{
    for (int fd = 0; fd < STANDARD_STREAMS; fd++) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int opened = open(NULL_DEVICE, fd == 0 ? O_RDONLY : O_WRONLY);
            (void)opened;
        }
    }
}

// "stderr.txt", created or truncated: only a regular file, never written through a link (nor
// into a FIFO that would stall the game), and line-buffered so that every message is on the disk
// as soon as it is written, also when the game then crashes or is killed. Null where that fails.
FILE *open_log()
{
    const int fd = open(LOG_FILE_NAME, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, LOG_MODE);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status {};
    FILE *file = nullptr;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ftruncate(fd, 0) == 0) {
        file = fdopen(fd, "w+");
    }
    if (file == nullptr) {
        close(fd);
        return nullptr;
    }
    setvbuf(file, nullptr, _IOLBF, BUFSIZ);
    return file;
}
} // namespace

int main(int argc, char **argv)
{
    open_closed_standard_streams();
    // The help, the version and a refusal come before anything is written or started.
    const CommandLine command_line = read_command_line(argc, argv, stdout, stderr);
    if (!command_line.play) {
        return command_line.exit_status;
    }
    // A check touches no file but the replay and needs no display: its messages go to stderr.
    if (command_line.verify_path != nullptr) {
        log_stream = stderr;
        return verify_replay(command_line.verify_path, stdout, stderr);
    }
    log_stream = open_log();
    if (log_stream == nullptr) {
        // A read-only directory must not cost the player the game; diagnostics go to stderr.
        log_stream = stderr;
    }
    read_keys_settings(KEYS_FILE_NAME);
    init_media(command_line.in_window);
    SDL_ShowCursor(0);
    int status = 0;
    if (command_line.watch_path != nullptr) {
        status = watch_replay(command_line.watch_path, stderr);
    } else {
        // Every global of the world starts at 0, so the saved game is loaded into a clear world.
        run_session(STATE_FILE_NAME);
    }
    SDL_Quit();
    if (log_stream != stderr) {
        fclose(log_stream);
    }

    // Hand the console back to its menu; on a desktop neither call succeeds and we just end.
    const int chdir_result = chdir(MENU_DIR);
    (void)chdir_result;
    execl(MENU_PROGRAM, MENU_PROGRAM, static_cast<char *>(nullptr));
    return status;
}
