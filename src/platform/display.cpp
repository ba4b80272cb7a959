// display.cpp -- the frame's ground, its showing and its screenshot, on SDL's surfaces.
#include "platform/display.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/log.h"
#include "platform/screen.h"

const char SCREENSHOT_NAME[] = "orbitshard-%04d.bmp";

namespace {

constexpr int NAME_SIZE = 32;
const char SCREENSHOT_SAVED[] = "Screenshot saved as %s\n";
const char SCREENSHOT_FAILED[] = "\nWarning: the screenshot could not be saved: %s\n";

// The file is made here, and only if no file has its name, so that no earlier screenshot (nor
// anything else) is ever written over; SDL then writes into it. Null when saved, else why not;
// `taken` when a file has the name already.
const char *save_as(const char *name, bool &taken)
{
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    taken = fd < 0 && errno == EEXIST;
    if (fd < 0) {
        return strerror(errno);
    }
    FILE *file = fdopen(fd, "wb");
    if (file == nullptr) {
        const char *why = strerror(errno);
        close(fd);
        unlink(name);
        return why;
    }
    SDL_RWops *out = SDL_RWFromFP(file, 1);
    if (out == nullptr) {
        fclose(file);
        unlink(name);
        return SDL_GetError();
    }
    if (SDL_SaveBMP_RW(screen, out, 1) != 0) {
        unlink(name);
        return SDL_GetError();
    }
    return nullptr;
}

} // namespace

void paint_background()
{
    SDL_BlitSurface(background, nullptr, screen, nullptr);
}

void paint_black()
{
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
}

void show_frame()
{
    SDL_Flip(screen);
}

void save_screenshot()
{
    char name[NAME_SIZE];
    for (int number = 1; number <= SCREENSHOT_NUMBERS; number++) {
        snprintf(name, sizeof name, SCREENSHOT_NAME, number);
        bool taken = false;
        const char *why = save_as(name, taken);
        if (why == nullptr) {
            fprintf(log_stream, SCREENSHOT_SAVED, name);
            return;
        }
        if (!taken) {
            fprintf(log_stream, SCREENSHOT_FAILED, why);
            return;
        }
    }
    fprintf(log_stream, SCREENSHOT_FAILED, "every name is taken");
}
