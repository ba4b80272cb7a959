// options.h -- the command line: --window, --replay, --verify, --help and --version, read before
// anything starts.
#ifndef ORBITSHARD_OPTIONS_H
#define ORBITSHARD_OPTIONS_H

#include <cstdio>

// What the command line asks: play (in a window or full screen), watch or check a replay, or end
// at once with a status, as after --help, --version or an option the game does not know.
struct CommandLine {
    bool play;
    bool in_window;
    int exit_status;          // when not playing
    const char *watch_path;   // --replay FILE: shows that replay instead of playing
    const char *verify_path;  // --verify FILE: checks that replay, with no window
};

// Reads the arguments after the program's name. Words that are not options (and everything
// after "--") are left alone. The help and the version go to `out`, a refusal and the usage to
// `err`.
CommandLine read_command_line(int argc, const char *const *argv, FILE *out, FILE *err);

#endif
