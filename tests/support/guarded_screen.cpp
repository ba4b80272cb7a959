// guarded_screen.cpp -- test screens over guarded memory and their text pictures.
#include "guarded_screen.h"

#include <cstdlib>
#include <cstring>

#include "platform/screen.h"

namespace picture {

namespace {

// Puts an SDL surface over a byte vector and reads pixels straight from that vector, so a test
// sees what was really stored. The constructor fills the vector with the guard byte, then gives
// each visible pixel the untouched value. Once make_current has pointed the game's drawing at the
// surface, text and touched_outside compare pixels with that value, while guard_intact looks at
// the bytes that belong to no pixel. A pixel drawn in exactly the untouched colour counts as
// untouched.
constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr int PADDING_BYTES = 12;  // after every row
constexpr int SPARE_ROWS = 2;      // after the last row
constexpr uint8_t GUARD = 0xa5;

struct Masks {
    Uint32 r, g, b;
};

// At 8 bits a pixel is a palette index, so no channel masks apply and zeros are passed.
Masks masks_for(int bpp)
{
    switch (bpp) {
    case 16:
        return {0xf800, 0x07e0, 0x001f};
    case 24:
    case 32:
        return {0xff0000, 0x00ff00, 0x0000ff};
    default:
        return {0, 0, 0};
    }
}

// Rounds up to whole bytes: 8 bits give 1, 16 give 2 and 24 give 3.
int bytes_for(int bpp)
{
    return (bpp + 7) / 8;
}

// 2- and 4-byte pixels are whole machine words; 3-byte ones go low byte first.
uint32_t load(const uint8_t *at, int bytes)
{
    if (bytes == 2) {
        uint16_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    if (bytes == 4) {
        uint32_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    // Serves 1-byte pixels as well as 3-byte ones. The bytes 0x11, 0x22, 0x33 give 0x332211.
    uint32_t value = 0;
    for (int i = 0; i < bytes; i++) {
        value |= static_cast<uint32_t>(at[i]) << (8 * i);
    }
    return value;
}

// The inverse of load: both must keep the same byte order, or the untouched value written here
// would not compare equal when read back.
void store(uint8_t *at, int bytes, uint32_t value)
{
    if (bytes == 2) {
        const uint16_t word = static_cast<uint16_t>(value);
        std::memcpy(at, &word, sizeof word);
    } else if (bytes == 4) {
        std::memcpy(at, &value, sizeof value);
    } else {
        for (int i = 0; i < bytes; i++) {
            at[i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
}

// At 16 bits this is 320 * 2 + 12 = 652 bytes, at 24 bits 972.
int pitch_for(int bpp)
{
    return WIDTH * bytes_for(bpp) + PADDING_BYTES;
}

} // namespace

TestScreen::TestScreen(int bpp)
    : memory_(static_cast<size_t>(pitch_for(bpp)) * (HEIGHT + SPARE_ROWS), GUARD)
{
    const Masks masks = masks_for(bpp);
    // SDL keeps the pointer and does not copy the pixels, so memory_ must not be resized while the
    // surface exists.
    surface_ = SDL_CreateRGBSurfaceFrom(memory_.data(), WIDTH, HEIGHT, bpp, pitch_for(bpp),
                                        masks.r, masks.g, masks.b, 0);
    if (surface_ == nullptr) {
        fprintf(stderr, "picture: SDL_CreateRGBSurfaceFrom: %s\n", SDL_GetError());
        abort();
    }
    if (bpp == 8) {
        SDL_Color colours[256];
        for (int i = 0; i < 256; i++) {
            // Spreads each field of the index over 0 to 255. Index 37 is 001 001 01 in binary,
            // which gives red 36, green 36 and blue 85. The palette has to be set before
            // SDL_MapRGB below, which searches it for the nearest colour.
            colours[i].r = static_cast<Uint8>((i >> 5) * 255 / 7);
            colours[i].g = static_cast<Uint8>(((i >> 2) & 7) * 255 / 7);
            colours[i].b = static_cast<Uint8>((i & 3) * 255 / 3);
            colours[i].unused = 0;
        }
        SDL_SetColors(surface_, colours, 0, 256);
    }
    untouched_ = SDL_MapRGB(surface_->format, 90, 60, 30);
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < WIDTH; x++) {
            store(memory_.data() + y * pitch_for(bpp) + x * bytes_for(bpp), bytes_for(bpp),
                  untouched_);
        }
    }
}

TestScreen::~TestScreen()
{
    // Clears the global only if it still points here, so that it does not dangle and another
    // current surface is left alone.
    if (screen == surface_) {
        screen = nullptr;
    }
    // SDL does not free pixels it was handed, so the vector releases them itself afterwards.
    SDL_FreeSurface(surface_);
}

void TestScreen::make_current() const
{
    screen = surface_;
}

uint32_t TestScreen::map(Colour colour) const
{
    // A Colour holds red in its low byte: 0x102030 is red 0x30, green 0x20, blue 0x10.
    return SDL_MapRGB(surface_->format, colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

uint32_t TestScreen::read(int x, int y) const
{
    const int bytes = surface_->format->BytesPerPixel;
    return load(memory_.data() + y * surface_->pitch + x * bytes, bytes);
}

std::string TestScreen::text(int x0, int y0, int w, int h, const Legend &legend) const
{
    const uint32_t black = SDL_MapRGB(surface_->format, 0, 0, 0);
    std::string out;
    for (int y = y0; y < y0 + h; y++) {
        for (int x = x0; x < x0 + w; x++) {
            const uint32_t value = read(x, y);
            // Black and untouched are decided before the legend, so a legend entry equal to either
            // has no effect. Among entries that map to the same value, the first one wins.
            char ch = value == black ? 's' : value == untouched_ ? '.' : '?';
            for (const auto &entry : legend) {
                if (ch == '?' && value == map(entry.second)) {
                    ch = entry.first;
                }
            }
            out += ch;
        }
        out += '\n';
    }
    return out;
}

int TestScreen::touched_outside(int x0, int y0, int w, int h) const
{
    int count = 0;
    for (int y = 0; y < HEIGHT; y++) {
        for (int x = 0; x < WIDTH; x++) {
            const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
            if (!inside && read(x, y) != untouched_) {
                count++;
            }
        }
    }
    return count;
}

bool TestScreen::guard_intact() const
{
    const int bytes = surface_->format->BytesPerPixel;
    for (size_t i = 0; i < memory_.size(); i++) {
        // Turns the byte's index into a row and a place in it. At 16 bits, byte 640 is the first
        // padding byte of row 0 and byte 652 starts row 1; rows 240 and 241 are guard throughout.
        const size_t row = i / surface_->pitch;
        const size_t column_byte = i % surface_->pitch;
        const bool pixel = row < HEIGHT && column_byte < static_cast<size_t>(WIDTH * bytes);
        if (!pixel && memory_[i] != GUARD) {
            return false;
        }
    }
    return true;
}

} // namespace picture
