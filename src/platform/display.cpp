// display.cpp -- the frame's ground, its showing and its screenshot, on SDL's surfaces.
#include "platform/display.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "base/little_endian.h"
#include "platform/log.h"
#include "platform/screen.h"

const char SCREENSHOT_NAME[] = "orbitshard-%04d.bmp";

namespace {

constexpr int NAME_SIZE = 32;
const char SCREENSHOT_SAVED[] = "Screenshot saved as %s\n";
const char SCREENSHOT_FAILED[] = "\nWarning: the screenshot could not be saved: %s\n";

// A BMP file of 24 bits a pixel: its two headers, then the rows from the bottom up, each pixel
// blue, green, red, each row padded to whole 4 bytes. Written here, byte by byte in little-endian
// order, so that every platform's SDL (the page's has no BMP writer) saves the same file.
constexpr int BMP_HEADERS_SIZE = 54;
constexpr int BMP_INFO_SIZE = 40;
constexpr int BMP_BITS = 24;
constexpr int BMP_PIXEL_BYTES = 3;

uint32_t pixel_at(const SDL_Surface *surface, int x, int y)
{
    const int size = surface->format->BytesPerPixel;
    const uint8_t *p =
        static_cast<const uint8_t *>(surface->pixels) + y * surface->pitch + x * size;
    switch (size) {
    case 1:
        return p[0];
    case 2: {
        uint16_t value;
        memcpy(&value, p, sizeof value);
        return value;
    }
    case 3:
        return SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16
                                               : p[0] << 16 | p[1] << 8 | p[2];
    default: {
        uint32_t value;
        memcpy(&value, p, sizeof value);
        return value;
    }
    }
}

// The screen's picture into `file`; false where a write failed.
bool write_bmp(FILE *file)
{
    const uint32_t width = static_cast<uint32_t>(screen->w);
    const uint32_t height = static_cast<uint32_t>(screen->h);
    const uint32_t row_bytes = (width * BMP_PIXEL_BYTES + 3) / 4 * 4;
    uint8_t headers[BMP_HEADERS_SIZE] = {'B', 'M'};
    put_le(headers + 2, BMP_HEADERS_SIZE + row_bytes * height, 4);
    put_le(headers + 10, BMP_HEADERS_SIZE, 4);
    put_le(headers + 14, BMP_INFO_SIZE, 4);
    put_le(headers + 18, width, 4);
    put_le(headers + 22, height, 4);
    put_le(headers + 26, 1, 2);  // one plane
    put_le(headers + 28, BMP_BITS, 2);
    put_le(headers + 34, row_bytes * height, 4);
    bool written = fwrite(headers, sizeof headers, 1, file) == 1;
    lock_screen();
    for (int y = screen->h - 1; y >= 0 && written; y--) {
        for (int x = 0; x < screen->w; x++) {
            uint8_t r, g, b;
            SDL_GetRGB(pixel_at(screen, x, y), screen->format, &r, &g, &b);
            const uint8_t pixel[BMP_PIXEL_BYTES] = {b, g, r};
            written = written && fwrite(pixel, sizeof pixel, 1, file) == 1;
        }
        const uint8_t padding[3] = {};
        const size_t pad = row_bytes - width * BMP_PIXEL_BYTES;
        written = written && (pad == 0 || fwrite(padding, pad, 1, file) == 1);
    }
    unlock_screen();
    return written;
}

// The file is made here, and only if no file has its name, so that no earlier screenshot (nor
// anything else) is ever written over. Null when saved, else why not; `taken` when a file has
// the name already.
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
    const bool written = write_bmp(file);
    const int write_error = errno;
    if (fclose(file) != 0 || !written) {
        unlink(name);
        return strerror(written ? errno : write_error);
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
