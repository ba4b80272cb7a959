// options.cpp -- the command line: the options, the help with the controls, the version.
#include "app/options.h"

#include <cstring>

namespace {

constexpr int USAGE_STATUS = 2; // the usual status of a command line that cannot be read
const char END_OF_OPTIONS[] = "--";

const char USAGE[] = "Usage: orbitshard [--window]\n"
                     "       orbitshard --help | --version\n";

const char HELP[] =
    "A line-drawn arcade shooter among drifting rocks.\n"
    "\n"
    "Options:\n"
    "  --window   start in a window instead of full screen\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "On the title screen:\n"
    "  Space      play: continue the game in progress, or start a new one\n"
    "  A          new game\n"
    "  X          continue the game in progress\n"
    "  Escape     quit\n"
    "In play:\n"
    "  Left       turn left\n"
    "  Right      turn right\n"
    "  Up         thrust\n"
    "  Space      fire\n"
    "  Shift      respawn: held, a lost ship comes back as soon as its countdown ends\n"
    "  Escape     back to the title screen; the game can be continued from there\n"
    "  P, Pause   pause, and go on\n"
    "Anywhere:\n"
    "  Alt+Enter, F11  full screen or a window\n"
    "  M          mute every sound, or hear it again\n"
    "  F12        screenshot: saved as orbitshard-0001.bmp and on, never over another\n"
    "\n"
    "The game reads its media from ./data and keeps stderr.txt and its saved game,\n"
    "orbitshard-state.dat, in the current directory.\n";

const char VERSION_LINE[] = "orbitshard " ORBITSHARD_VERSION "\n";

bool is_option(const char *word)
{
    return word[0] == '-' && word[1] != '\0';
}

} // namespace

CommandLine read_command_line(int argc, const char *const *argv, FILE *out, FILE *err)
{
    CommandLine line{true, false, 0};
    for (int i = 1; i < argc; i++) {
        const char *word = argv[i];
        if (strcmp(word, END_OF_OPTIONS) == 0) {
            break;
        }
        if (!is_option(word)) {
            continue;
        }
        if (strcmp(word, "--window") == 0) {
            line.in_window = true;
        } else if (strcmp(word, "--help") == 0) {
            fputs(USAGE, out);
            fputs(HELP, out);
            return CommandLine{false, false, 0};
        } else if (strcmp(word, "--version") == 0) {
            fputs(VERSION_LINE, out);
            return CommandLine{false, false, 0};
        } else {
            fprintf(err, "orbitshard: unknown option %s\n", word);
            fputs(USAGE, err);
            return CommandLine{false, false, USAGE_STATUS};
        }
    }
    return line;
}
