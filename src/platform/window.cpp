// window.cpp -- Alt+Enter: full screen or a window, at the player's choice while the game runs.
#include "platform/window.h"

#include "base/screen_size.h"
#include "platform/screen.h"

#if ORBITSHARD_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace {

// On an X display the window goes to the middle of the screen; elsewhere it stays where the
// system put it.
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
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        const int x_screen = XScreenNumberOfScreen(attributes.screen);
        XMoveWindow(display, window, (DisplayWidth(display, x_screen) - attributes.width) / 2,
                    (DisplayHeight(display, x_screen) - attributes.height) / 2);
        XFlush(display);
    }
    if (info.info.x11.unlock_func != nullptr) {
        info.info.x11.unlock_func();
    }
#endif
}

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

bool full_screen_key(const InputEvent &event)
{
    return event.kind == INPUT_KEY_DOWN && event.alt != 0 &&
           (event.code == KEY_RETURN || event.code == KEY_ENTER);
}

bool handle_full_screen_key(const InputEvent &event)
{
    if (!full_screen_key(event)) {
        return false;
    }
    // A refusal (result 0) leaves the screen as it was.
    if (SDL_WM_ToggleFullScreen(screen) != 0 && (screen->flags & SDL_FULLSCREEN) == 0) {
        open_window();
    }
    return true;
}
