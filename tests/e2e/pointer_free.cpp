// pointer_free.cpp -- orbitshard-pointer-free: whether the X pointer is free, that is whether no
// client holds a grab on it (which would keep it inside one window). Exit 0 when free, 1 when a
// client holds it, 2 when the display cannot be opened.
#include <X11/Xlib.h>

#include <cstdio>

int main(int, char **argv)
{
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fprintf(stderr, "%s: cannot open display %s\n", argv[0], XDisplayName(nullptr));
        return 2;
    }
    // A grab of our own succeeds only where no other client holds one.
    const int result = XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) {
        XUngrabPointer(display, CurrentTime);
    }
    XCloseDisplay(display);
    if (result != GrabSuccess) {
        printf("grabbed (XGrabPointer: %d)\n", result);
        return 1;
    }
    return 0;
}
