// fuzz_media.cpp -- libFuzzer target for the media checks and the loaders behind them: the first
// byte picks the file (background, icon, effect or module), the rest is its content. It is
// checked as start-up checks it, and only what passes goes on to SDL's and SDL_mixer's loaders,
// called as start-up calls them. Whatever they make of it must stay within what the check
// promised: the background and the icon at their sizes, an effect no larger than its samples
// converted to the mixer's format. The explore run caps every allocation (-malloc_limit_mb).
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/screen_size.h"
#include "loaded_world.h"
#include "platform/media_check.h"

namespace {

using loaded_world::require;

const char *const FILE_NAMES[] = {"background.bmp", "icon.bmp", "effect.wav", "music.s3m"};
const MediaKind KINDS[] = {MediaKind::BACKGROUND, MediaKind::ICON, MediaKind::EFFECT, MediaKind::MUSIC};
constexpr size_t KIND_COUNT = sizeof KINDS / sizeof KINDS[0];

// The mixer's format, 16-bit stereo at 16000 Hz, from the slowest and narrowest PCM the check
// takes (8-bit mono at 8000 Hz): each byte of samples becomes at most this many.
constexpr size_t CONVERSION_GROWTH_MAX = 8;
constexpr size_t CONVERSION_SLACK = 4096; // the converter's rounding and filter tails

std::string paths[KIND_COUNT];

void load_picture(const char *path, MediaKind kind)
{
    SDL_Surface *image = kind == MediaKind::BACKGROUND ? SDL_LoadBMP_RW(SDL_RWFromFile(path, "rb"), 1)
                                                       : SDL_LoadBMP(path);
    if (image == nullptr) {
        return;
    }
    const int side_x = kind == MediaKind::BACKGROUND ? SCREEN_WIDTH : ICON_SIZE;
    const int side_y = kind == MediaKind::BACKGROUND ? SCREEN_HEIGHT : ICON_SIZE;
    require(image->w == side_x && image->h == side_y, "a picture of another size passed the check");
    if (kind == MediaKind::BACKGROUND) {
        SDL_Surface *converted = SDL_DisplayFormat(image);
        SDL_FreeSurface(converted);
    } else {
        SDL_SetColorKey(image, SDL_SRCCOLORKEY, SDL_MapRGB(image->format, 0, 0, 0));
    }
    SDL_FreeSurface(image);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (size_t i = 0; i < KIND_COUNT; i++) {
        paths[i] = loaded_world::scratch_file(FILE_NAMES[i]);
    }
    require(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) == 0, "SDL does not start");
    require(SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 16, 0) != nullptr, "no screen");
    require(Mix_OpenAudio(16000, AUDIO_S16LSB, 2, 256) == 0, "no mixer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const size_t which = data[0] % KIND_COUNT;
    const char *path = paths[which].c_str();
    const MediaKind kind = KINDS[which];
    FILE *file = fopen(path, "wb");
    require(file != nullptr && fwrite(data + 1, 1, size - 1, file) == size - 1 && fclose(file) == 0,
            "cannot write the media file");
    if (check_media_file(path, kind) != nullptr) {
        return 0;
    }
    switch (kind) {
    case MediaKind::BACKGROUND:
    case MediaKind::ICON:
        load_picture(path, kind);
        break;
    case MediaKind::EFFECT:
        if (Mix_Chunk *chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path, "rb"), 1)) {
            require(chunk->alen <= CONVERSION_GROWTH_MAX * size + CONVERSION_SLACK,
                    "an effect grew beyond its samples");
            Mix_FreeChunk(chunk);
        }
        break;
    case MediaKind::MUSIC:
        if (Mix_Music *music = Mix_LoadMUS(path)) {
            Mix_FreeMusic(music);
        }
        break;
    }
    return 0;
}
