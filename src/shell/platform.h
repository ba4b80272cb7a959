// platform.h -- the few points where a page in a browser differs from a program on the handheld
// or the desktop; the shell calls them, and each platform's file defines them.
#ifndef ORBITSHARD_PLATFORM_H
#define ORBITSHARD_PLATFORM_H

// After the saved game at `path` has been renamed into place: makes it outlast the platform's
// storage where files do not last by themselves (a page keeps it in the browser's own storage).
void keep_saved_game(const char *path);
// True where a request to quit ends the program; a page cannot be quit, so it saves and shows
// the title again instead.
bool quit_ends_program();
// Once a frame, after the frame's work and before its sleep: what the platform asked for between
// frames (a page that was hidden saves the game).
void end_of_frame();

#endif
