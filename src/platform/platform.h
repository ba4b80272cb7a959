// platform.h -- the few points where a page in a browser differs from a program on the handheld
// or the desktop; the shell calls them, and each platform's file defines them.
#ifndef ORBITSHARD_PLATFORM_H
#define ORBITSHARD_PLATFORM_H

union SDL_Event;

// Before a save re-reads the saved game at `path`: where copies of the game share it only through
// the platform's own storage (the tabs of a page), takes the lock they all save under and puts
// the stored copy at `path`, so that the re-read sees what another copy saved last.
void fetch_saved_game(const char *path);
// After that save, `written` when its file was renamed into place at `path`: makes it outlast
// the platform's storage where files do not last by themselves (a page keeps it in the
// browser's), and lets go of the lock fetch_saved_game took.
void keep_saved_game(const char *path, bool written);
// True where a request to quit ends the program; a page cannot be quit, so it saves and shows
// the title again instead.
bool quit_ends_program();
// Once a frame, after the frame's work and before its sleep (a page lets its log go there).
void end_of_frame();
// As the title screen starts (`title`; `continuable` while a game can be continued from it) and
// as play starts: a page shows a touch player that screen's controls.
void loop_starts(bool title, bool continuable);

enum FocusChange {
    FOCUS_UNCHANGED,
    FOCUS_GAINED,
    FOCUS_LOST,
};
// What `event` says of the input focus, as this platform's SDL tells it: a page counts being
// hidden as losing it, and being shown as gaining it.
FocusChange focus_change(const SDL_Event &event);

// How this platform's SDL numbers the controls of a pad it presents in one standard layout:
// `buttons` by PadButton, `axes` by PadAxis (platform/pad_map.h), and the least a pad so presented
// has of each. Null where it presents no such layout (SDL 1.2 itself).
struct PadNumbering {
    const int *buttons;
    const int *axes;
    int min_buttons;
    int min_axes;
};
const PadNumbering *pad_numbering();

// On the desktop: whether the SDL linked at run time is the SDL 1.2 compatibility library over
// SDL 2 rather than classic SDL 1.2.
bool compatibility_library();

// After the screen is opened or switched between full screen and a window: where the platform
// scales the picture to its window or display, scale it by the largest whole number that fits,
// centred on black, so that every game pixel is a square of one size and one-pixel lines stay
// sharp as they move.
void keep_whole_pixels();

#endif
