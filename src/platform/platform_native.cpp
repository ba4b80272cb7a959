// platform_native.cpp -- the handheld's and the desktop's side of platform.h: a process that ends
// when asked to, files that last by themselves, SDL 1.2's own focus events, the numbering of the
// compatibility library's pads, and its picture kept to whole pixels.
#include <SDL.h>

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "platform/libc_random.h"
#include "platform/pad_map.h"
#include "platform/platform.h"

// The C library's own rand() draws the same numbers (test_libc_random shows it) but keeps where
// it stands out of reach; the game's replays start a game where the generator stood.
extern "C" void srand(unsigned int seed) noexcept
{
    libc_random_seed(seed);
}

extern "C" int rand(void) noexcept
{
    return libc_random_next();
}

// Copies of the program share the saved game's file itself, under its own lock.
void fetch_saved_game(const char *)
{
}

void keep_saved_game(const char *, bool)
{
}

bool quit_ends_program()
{
    return true;
}

void end_of_frame()
{
}

void loop_starts(bool, bool)
{
}

FocusChange focus_change(const SDL_Event &event)
{
    if (event.type != SDL_ACTIVEEVENT || (event.active.state & SDL_APPINPUTFOCUS) == 0) {
        return FOCUS_UNCHANGED;
    }
    return event.active.gain != 0 ? FOCUS_GAINED : FOCUS_LOST;
}

namespace {

// SDL 1.2 itself ended at 1.2.15; the compatibility library over SDL 2 began at 1.2.50.
constexpr Uint8 COMPAT_FIRST_PATCH = 50;

// How the compatibility library numbers every pad it presents as a game controller, by
// PadButton and PadAxis.
constexpr int COMPAT_BUTTONS[PAD_BUTTONS] = {
    0,   // A
    1,   // B
    2,   // X
    3,   // Y
    4,   // Back
    6,   // Start (5 is the guide button)
    7,   // left stick click
    9,   // left shoulder
    10,  // right shoulder
    11,  // d-pad up
    12,  // d-pad down
    13,  // d-pad left
    14,  // d-pad right
};
constexpr int COMPAT_AXES[PAD_AXES] = {0, 1, 4, 5};
// Such a pad has buttons up to the d-pad's 14 and axes up to the right trigger's 5.
constexpr PadNumbering COMPAT_NUMBERING = {COMPAT_BUTTONS, COMPAT_AXES, 15, 6};

} // namespace

bool compatibility_library()
{
    const SDL_version *linked = SDL_Linked_Version();
    return linked->major == 1 && linked->minor == 2 && linked->patch >= COMPAT_FIRST_PATCH;
}

const PadNumbering *pad_numbering()
{
    return compatibility_library() ? &COMPAT_NUMBERING : nullptr;
}

namespace {

// A function of the SDL 2 library the compatibility library runs on, or of the compatibility
// library itself, as the process already has them; null if it has not.
void *loaded_symbol(bool of_sdl2, const char *name)
{
#ifdef _WIN32
    HMODULE library = GetModuleHandleA(of_sdl2 ? "SDL2.dll" : "SDL.dll");
    return library != nullptr ? reinterpret_cast<void *>(GetProcAddress(library, name)) : nullptr;
#else
    if (!of_sdl2) {
        return dlsym(RTLD_DEFAULT, name);
    }
    void *library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return nullptr;
    }
    void *symbol = dlsym(library, name);
    // The library stays loaded: the compatibility library holds it.
    dlclose(library);
    return symbol;
#endif
}

} // namespace

// The compatibility library fills the display with the picture (4.5 times at 1080 lines, so its
// pixels are 4 and 5 screen pixels wide in turn). The SDL 2 renderer beneath it can keep to whole
// multiples; SDL 1.2 has no call for that, so the renderer is reached through the window the
// library exports. Classic SDL 1.2 scales nothing.
void keep_whole_pixels()
{
    if (!compatibility_library()) {
        return;
    }
    using GetWindow = void *(*)();
    using GetRenderer = void *(*)(void *);
    using SetIntegerScale = int (*)(void *, int);
    const auto get_window =
        reinterpret_cast<GetWindow>(loaded_symbol(false, "SDL12COMPAT_GetWindow"));
    const auto get_renderer = reinterpret_cast<GetRenderer>(loaded_symbol(true, "SDL_GetRenderer"));
    const auto set_integer_scale =
        reinterpret_cast<SetIntegerScale>(loaded_symbol(true, "SDL_RenderSetIntegerScale"));
    void *window = get_window != nullptr ? get_window() : nullptr;
    void *renderer = window != nullptr && get_renderer != nullptr ? get_renderer(window) : nullptr;
    if (renderer != nullptr && set_integer_scale != nullptr) {
        set_integer_scale(renderer, 1);
    }
}
