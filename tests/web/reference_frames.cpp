// reference_frames.cpp -- the desktop build's pictures that the browser test holds the page to:
// the first title frames for a seed and a saved high score and score, and with GAME_FRAMES > 0
// the first frames of the game that Space then starts, untouched by any other key.
// Usage: orbitshard-web-reference SEED HIGH_SCORE SCORE TITLE_FRAMES GAME_FRAMES OUTPUT
// OUTPUT gets every frame in turn as 320x240 RGB bytes, row by row; the status is 0 when done.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/screen_size.h"
#include "harness.h"
#include "loop/play_loop.h"
#include "loop/title.h"
#include "platform/media.h"
#include "platform/screen.h"
#include "world/world.h"

namespace {

constexpr int SCREEN_BITS = 32; // the browser's only depth

std::vector<uint8_t> frames;

void take_frame()
{
    SDL_LockSurface(screen);
    for (int y = 0; y < SCREEN_HEIGHT; y++) {
        const uint8_t *row = static_cast<const uint8_t *>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            Uint32 pixel;
            memcpy(&pixel, row + 4 * x, sizeof pixel);
            Uint8 r, g, b;
            SDL_GetRGB(pixel, screen->format, &r, &g, &b);
            frames.push_back(r);
            frames.push_back(g);
            frames.push_back(b);
        }
    }
    SDL_UnlockSurface(screen);
}

bool number(const char *text, long max, long &value)
{
    char *end = nullptr;
    value = strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && value >= 0 && value <= max;
}

} // namespace

int main(int argc, char **argv)
{
    long seed, high, last, title_frames, game_frames;
    if (argc != 7 || !number(argv[1], 0xffffffffL, seed) || !number(argv[2], 999999, high) ||
        !number(argv[3], 999999, last) || !number(argv[4], 1000, title_frames) ||
        !number(argv[5], 1000, game_frames) || title_frames < 1) {
        fprintf(stderr, "usage: %s SEED HIGH_SCORE SCORE TITLE_FRAMES GAME_FRAMES OUTPUT\n",
                argv[0]);
        return 2;
    }
    harness::reset();
    harness::open_screen(SCREEN_BITS);
    const std::string image = std::string(ORBITSHARD_SOURCE_DIR) + "/" + BACKGROUND_PATH;
    SDL_Surface *loaded = SDL_LoadBMP(image.c_str());
    if (loaded == nullptr) {
        fprintf(stderr, "%s: %s\n", image.c_str(), SDL_GetError());
        return 1;
    }
    SDL_FreeSurface(background);
    background = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);

    high_score = static_cast<int32_t>(high);
    score = static_cast<int32_t>(last);
    resume_available = 0;
    const int last_frame = static_cast<int>(title_frames + game_frames);
    harness::on_flip = [last_frame](int frame) {
        if (frame <= last_frame) {
            take_frame();
        }
    };
    srand(static_cast<unsigned int>(seed));
    harness::at_frame(static_cast<int>(title_frames), harness::key_down(KEY_SPACE));
    harness::at_frame(static_cast<int>(title_frames) + 1, harness::key_up(KEY_SPACE));
    harness::frame_limit = last_frame + 1;
    if (run_title_screen() == 0 && game_frames > 0) {
        run_game();
    }

    FILE *out = fopen(argv[6], "wb");
    if (out == nullptr || fwrite(frames.data(), 1, frames.size(), out) != frames.size() ||
        fclose(out) != 0) {
        perror(argv[6]);
        return 1;
    }
    return 0;
}
