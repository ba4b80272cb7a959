// window.cpp -- Alt+Enter: full screen or a window, at the player's choice while the game runs;
// a window in the middle of the screen.
#include "platform/window.h"

#include <cstdint>

#include "base/screen_size.h"
#include "platform/platform.h"
#include "platform/screen.h"

#if ORBITSHARD_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#endif

#if ORBITSHARD_X11
namespace {

// The frame's widths the window manager has said in _NET_FRAME_EXTENTS, each 0 until it has.
void frame_extents(Display *display, Window window, int32_t &left, int32_t &right, int32_t &top,
                   int32_t &bottom)
{
    constexpr long EXTENTS = 4;
    constexpr int32_t EXTENT_MAX = 1000; // beyond any title bar; a wild value is not believed
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom name = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (name == None ||
        XGetWindowProperty(display, window, name, 0, EXTENTS, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success) {
        return;
    }
    if (data != nullptr && type == XA_CARDINAL && format == 32 && count == EXTENTS) {
        // Format 32 comes as longs, whatever their width.
        const auto *values = reinterpret_cast<const long *>(data);
        int32_t *const widths[EXTENTS] = {&left, &right, &top, &bottom};
        for (long i = 0; i < EXTENTS; i++) {
            if (values[i] >= 0 && values[i] <= EXTENT_MAX) {
                *widths[i] = static_cast<int32_t>(values[i]);
            }
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
}

} // namespace
#endif

// The window manager puts its frame's corner where the window's was asked (by the default
// gravity), so the place asked for is the corner that centres the frame, title bar included; a
// frame not drawn yet counts as none.
void centre_window()
{
#if ORBITSHARD_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // SDL 1.2's own X11 driver draws into a child of its managed window; the compatibility
    // library has one window and no managed one.
    Display *display = info.info.x11.display;
    const Window window = info.info.x11.wmwindow != 0 ? info.info.x11.wmwindow : info.info.x11.window;
    if (info.info.x11.lock_func != nullptr) {
        info.info.x11.lock_func();
    }
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    frame_extents(display, window, left, right, top, bottom);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        const int x_screen = XScreenNumberOfScreen(attributes.screen);
        const int64_t width = int64_t{attributes.width} + left + right;
        const int64_t height = int64_t{attributes.height} + top + bottom;
        XMoveWindow(display, window, static_cast<int>((DisplayWidth(display, x_screen) - width) / 2),
                    static_cast<int>((DisplayHeight(display, x_screen) - height) / 2));
        XFlush(display);
    }
    if (info.info.x11.unlock_func != nullptr) {
        info.info.x11.unlock_func();
    }
#endif
}

namespace {

// The SDL 1.2 compatibility library brings a window back at the size the display was opened
// with, which after a full-screen start is the game's 320x240, and where it stood then. Setting
// the windowed mode again scales it as the library's settings ask (the same surface comes back
// there; another SDL may give a new one, which every frame then draws into), then it is centred.
// The compatibility library grabs the pointer for a full screen it opens and keeps the grab in
// the window, where it would trap the pointer and take clicks meant for other windows; the game
// reads no mouse, so the grab is let go.
void open_window()
{
    SDL_Surface *window = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT,
                                           screen->format->BitsPerPixel, 0);
    if (window != nullptr) {
        screen = window;
        centre_window();
    }
    SDL_WM_GrabInput(SDL_GRAB_OFF);
}

} // namespace

void switch_full_screen()
{
    // A refusal (result 0) leaves the screen as it was.
    if (SDL_WM_ToggleFullScreen(screen) != 0 && (screen->flags & SDL_FULLSCREEN) == 0) {
        open_window();
    }
    keep_whole_pixels();
}
