// close_window.cpp -- orbitshard-close-window WINDOW: asks an X window to close, as a window
// manager's close button does, by sending it the WM_DELETE_WINDOW protocol message.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

// Exit status 2 means a bad argument, 1 a display that cannot be opened or a message that cannot
// be sent, and 0 that the message was handed to the X server, not that the window closed.
int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }
    char *end = nullptr;
    // Base 0 takes decimal or 0x-prefixed hexadecimal, so 0x1a and 26 name the same window.
    const unsigned long window = strtoul(argv[1], &end, 0);
    // Rejects text with no digits, trailing characters as in 12z, and 0, which is no window in X.
    if (end == argv[1] || *end != '\0' || window == 0) {
        fprintf(stderr, "%s: not a window id: %s\n", argv[0], argv[1]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fprintf(stderr, "%s: cannot open display %s\n", argv[0], XDisplayName(nullptr));
        return 1;
    }
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    const Status sent = XSendEvent(display, window, False, NoEventMask, &message);
    // Waits until the server has handled the request, so an error for a nonexistent window arrives
    // here, before the connection closes.
    XSync(display, False);
    XCloseDisplay(display);
    if (sent == 0) {
        fprintf(stderr, "%s: the message could not be sent to %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
