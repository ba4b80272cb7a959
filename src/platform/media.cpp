// media.cpp -- start-up of video, joystick, background image, audio, effects and music.
// Missing video or media is fatal (status 1); a missing joystick or audio device only warns.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <strings.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/media.h"

#include "base/screen_size.h"
#include "platform/log.h"
#include "platform/media_check.h"
#include "platform/pad.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/sound_handles.h"
#include "platform/window.h"

namespace {

constexpr int VIDEO_DEPTH = 16;
constexpr int AUDIO_RATE = 16000;
constexpr int AUDIO_CHANNELS = 2;
constexpr int AUDIO_CHUNK_SIZE = 256;
const char WINDOW_TITLE[] = "Orbitshard";
constexpr int FATAL_STATUS = 1;
// What a message quotes where SDL left no error text of its own.
const char NO_SDL_REASON[] = "(SDL gave no reason)";
// SDL's error texts are held to this size, its own limit.
constexpr int SDL_ERROR_SIZE = 1024;
// Classic SDL 1.2's drivers that draw the game as letters in the terminal, which it falls back
// on when no display can be reached.
const char *const TEXT_MODE_DRIVERS[] = {"aalib", "caca"};
constexpr int DRIVER_NAME_SIZE = 32;

bool audio_open; // Mix_OpenAudio has succeeded
int fullscreen_requested; // 0 once the full-screen mode has been refused
constexpr Uint32 MS_PER_SECOND = 1000;
constexpr long NS_PER_MS = 1000000;

// The seed: the ticks before any subsystem has started. The handheld's SDL counts them from the
// epoch until SDL starts its clock, so they differ at every launch; a library whose clock starts
// only with SDL (the SDL 1.2 compatibility library) reads 0 there, and every launch would play
// the same game, so the wall clock's milliseconds stand in for that 0.
Uint32 start_up_seed()
{
    const Uint32 ticks = SDL_GetTicks();
    if (ticks != 0) {
        return ticks;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<Uint32>(now.tv_sec) * MS_PER_SECOND +
           static_cast<Uint32>(now.tv_nsec / NS_PER_MS);
}

// Every fatal start-up failure ends here, after its message. Once the mixer runs, its audio
// thread must be stopped first, or it goes on calling into libraries that exit() is already
// unloading, and the process crashes instead of ending with status 1. A player who started the
// game from a terminal is told where the message is instead of being left with silence, and
// plainly when the whole data folder is missing (the game started in the wrong directory); a
// reason given here is told there in place of the log's name.
[[noreturn]] void exit_fatally(const char *reason = nullptr)
{
    if (audio_open) {
        Mix_CloseAudio();
    }
    char dir[PATH_MAX];
    const char *cwd = getcwd(dir, sizeof dir) != nullptr ? dir : ".";
    struct stat media {};
    if (reason != nullptr) {
        if (log_stream != stderr) {
            fprintf(stderr, "orbitshard: %s\n", reason);
        }
    } else if (stat(MEDIA_DIR, &media) != 0 || !S_ISDIR(media.st_mode)) {
        fprintf(stderr, "orbitshard: could not start: the data folder is missing; it was looked for"
                        " at %s/%s\n", cwd, MEDIA_DIR);
    } else if (log_stream != stderr) {
        fprintf(stderr, "orbitshard: could not start; see %s/%s\n", cwd, LOG_FILE_NAME);
    }
    exit(FATAL_STATUS);
}

const char *sdl_reason()
{
    const char *text = SDL_GetError();
    return text[0] != '\0' ? text : NO_SDL_REASON;
}

// Writes a formatted headline, then SDL's own error text in the program's fixed wording. Each
// reported call is preceded by SDL_ClearError, so the text is that call's own and never a stale
// one left by an earlier call that failed harmlessly.
[[gnu::format(printf, 1, 2)]] void log_sdl_error(const char *headline, ...)
{
    va_list args;
    va_start(args, headline);
    vfprintf(log_stream, headline, args);
    va_end(args);
    // "occured" is the message's own spelling, kept on purpose.
    fprintf(log_stream, "The Simple DirectMedia error that occured was:\n%s\n\n", sdl_reason());
}

// A depth of 0 from SDL_VideoModeOK means the mode cannot be had at all.
SDL_Surface *open_display(Uint32 flags)
{
    SDL_ClearError();
    const int depth = SDL_VideoModeOK(SCREEN_WIDTH, SCREEN_HEIGHT, VIDEO_DEPTH, flags);
    if (depth == 0) {
        return nullptr;
    }
    return SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, depth, flags);
}

// Checks a media file before its loader sees it. A file that fails is refused as the loader
// refuses a file it cannot take: false, with the reason as SDL's error text.
bool media_file_fit(const char *path, MediaKind kind)
{
    const char *fault = check_media_file(path, kind);
    if (fault != nullptr) {
        SDL_SetError("%s", fault);
    }
    return fault == nullptr;
}

// The caption and icon only dress a desktop window, so a missing or broken icon is skipped in
// silence.
void set_window_caption_and_icon()
{
    SDL_WM_SetCaption(WINDOW_TITLE, WINDOW_TITLE);
    SDL_Surface *icon = media_file_fit(ICON_PATH, MediaKind::ICON) ? SDL_LoadBMP(ICON_PATH) : nullptr;
    if (icon != nullptr) {
        SDL_SetColorKey(icon, SDL_SRCCOLORKEY, SDL_MapRGB(icon->format, 0, 0, 0));
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    }
}

void open_joystick()
{
    prepare_pad();
    SDL_ClearError();
    if (SDL_Init(SDL_INIT_JOYSTICK) < 0) {
        log_sdl_error("\nWarning: I could not initialize joystick.\n");
        return;
    }
    if (SDL_NumJoysticks() <= 0) {
        fputs("\nWarning: No joysticks available.\n", log_stream);
        return;
    }
    SDL_ClearError();
    joystick = SDL_JoystickOpen(0);
    if (joystick == nullptr) {
        // The message counts joysticks from 1: joystick 1 is index 0.
        log_sdl_error("\nWarning: Could not open joystick 1.\n");
    }
    start_pad(joystick);
}

void open_screen()
{
    if (fullscreen_requested == 1) {
        screen = open_display(SDL_FULLSCREEN);
        if (screen == nullptr) {
            log_sdl_error("\nWarning: I could not set up fullscreen video for %dx%d mode.\n",
                          static_cast<int>(SCREEN_WIDTH), static_cast<int>(SCREEN_HEIGHT));
            fullscreen_requested = 0;
        }
    }
    if (fullscreen_requested == 0) {
        screen = open_display(0);
        if (screen == nullptr) {
            log_sdl_error("\nError: I could not open the display.\n");
            exit_fatally();
        }
        centre_window();
    }
    keep_whole_pixels();
}

void load_background()
{
    SDL_ClearError();
    SDL_Surface *image = media_file_fit(BACKGROUND_PATH, MediaKind::BACKGROUND)
                             ? SDL_LoadBMP_RW(SDL_RWFromFile(BACKGROUND_PATH, "rb"), 1)
                             : nullptr;
    if (image == nullptr) {
        log_sdl_error("\nError: I could not open the background image:\n%s\n", BACKGROUND_PATH);
        exit_fatally();
    }
    SDL_ClearError();
    background = SDL_DisplayFormat(image);
    if (background == nullptr) {
        // "imageto", without its space, is the message's own, kept on purpose.
        log_sdl_error("\nError: I couldn't convert the background imageto the display format!\n");
        exit_fatally();
    }
    SDL_FreeSurface(image);
}

void open_audio()
{
    SDL_ClearError();
    if (SDL_Init(SDL_INIT_AUDIO) < 0) {
        fprintf(log_stream, "Unable to initialize SDL_AUDIO: %s\n", sdl_reason());
        sound_enabled = 0;
        return;
    }
    // Classic SDL 1.2 starts its audio without a device, leaving the reason as its error text,
    // and then fails to open the device with no text of its own: that reason is kept for it.
    char start_reason[SDL_ERROR_SIZE];
    snprintf(start_reason, sizeof start_reason, "%s", SDL_GetError());
    // The message names 22050 Hz; the device has always been opened at 16000 Hz.
    SDL_ClearError();
    if (Mix_OpenAudio(AUDIO_RATE, AUDIO_S16LSB, AUDIO_CHANNELS, AUDIO_CHUNK_SIZE) < 0) {
        if (SDL_GetError()[0] == '\0' && start_reason[0] != '\0') {
            SDL_SetError("%s", start_reason);
        }
        log_sdl_error("\nWarning: I could not set up audio for 22050 Hz 16-bit stereo.\n");
        sound_enabled = 0;
        return;
    }
    audio_open = true;
    // Channel 0 belongs to the engine alone, so no effect is taken for it or cut by it.
    Mix_ReserveChannels(1);
    for (int id = 0; id < EFFECT_COUNT; id++) {
        SDL_ClearError();
        effects[id] = media_file_fit(EFFECT_PATHS[id], MediaKind::EFFECT)
                          ? Mix_LoadWAV_RW(SDL_RWFromFile(EFFECT_PATHS[id], "rb"), 1)
                          : nullptr;
        if (effects[id] == nullptr) {
            log_sdl_error("\nError: I could not load the sound file:\n%s\n", EFFECT_PATHS[id]);
            exit_fatally();
        }
    }
    SDL_ClearError();
    music_track = media_file_fit(MUSIC_PATH, MediaKind::MUSIC) ? Mix_LoadMUS(MUSIC_PATH) : nullptr;
    if (music_track == nullptr) {
        log_sdl_error("\nError: I could not load the music file:\n%s\n", MUSIC_PATH);
        exit_fatally();
    }
}

// Classic SDL 1.2 with no display in reach plays in the terminal as letters, unless told
// otherwise the game refuses that: the player would see a blur of characters, or nothing.
void refuse_text_mode()
{
    char driver[DRIVER_NAME_SIZE];
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr) {
        return;
    }
    const char *asked = getenv("SDL_VIDEODRIVER");
    for (const char *text_mode : TEXT_MODE_DRIVERS) {
        if (strcmp(driver, text_mode) == 0 &&
            (asked == nullptr || strcasecmp(asked, driver) != 0)) {
            char reason[SDL_ERROR_SIZE];
            snprintf(reason, sizeof reason,
                     "no display could be reached, and SDL offered only its text-mode video"
                     " driver \"%s\"; set SDL_VIDEODRIVER=%s to play in the terminal all the same",
                     driver, driver);
            fprintf(log_stream, "\nError: %s\n", reason);
            exit_fatally(reason);
        }
    }
}

} // namespace

void init_media(bool in_window)
{
    sound_enabled = 1;
    // A window asked for is no full screen refused, so nothing is said of it.
    fullscreen_requested = in_window ? 0 : 1;

    srand(start_up_seed());

    SDL_ClearError();
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        log_sdl_error("\nError: I could not initialize video!\n");
        exit_fatally();
    }
    refuse_text_mode();
    open_joystick();
    set_window_caption_and_icon();
    open_screen();
    load_background();
    if (sound_enabled == 1) {
        open_audio();
    }
}
