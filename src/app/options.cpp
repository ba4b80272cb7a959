// options.cpp -- the command line: the options, the help with the controls, the version.
#include "app/options.h"

#include <cstring>

namespace {

// Turns the argument list into one CommandLine value, and touches nothing else but the two streams
// it is given. A single pass from left to right sets fields in a result that starts as plain play.
// The help, the version and a refusal return from inside the pass, with play false and an exit
// status. The clash between watching and verifying is judged only once the pass is over.
constexpr int USAGE_STATUS = 2; // the usual status of a command line that cannot be read
const char END_OF_OPTIONS[] = "--";

const char USAGE[] = "Usage: orbitshard [--window] [--replay FILE]\n"
                     "       orbitshard --verify FILE\n"
                     "       orbitshard --help | --version\n";

// Fixed text: the keys shown here stay the same whatever the player's keys file chooses.
const char HELP[] =
    "A line-drawn arcade shooter among drifting rocks.\n"
    "\n"
    "Options:\n"
    "  --window   start in a window instead of full screen\n"
    "  --replay FILE  watch the game kept in FILE again; F for four times as fast,\n"
    "             Escape to stop\n"
    "  --verify FILE  check the game kept in FILE without a window: prints its score,\n"
    "             level and frames; exits 0 when it ends as claimed, 1 when it does\n"
    "             not, 2 when FILE is no replay\n"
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
    "orbitshard-state.dat, in the current directory, and beside it the replays of\n"
    "the last game played, orbitshard-last.replay, and of the best,\n"
    "orbitshard-best.replay.\n";

// The literals are joined at compile time, so ORBITSHARD_VERSION must itself be a string literal.
const char VERSION_LINE[] = "orbitshard " ORBITSHARD_VERSION "\n";

bool is_option(const char *word)
{
    // A lone "-" and an empty word are not options, so the caller passes over them.
    return word[0] == '-' && word[1] != '\0';
}

// `format` must hold exactly one %s, which `word` fills.
CommandLine refuse(FILE *err, const char *format, const char *word)
{
    fprintf(err, format, word);
    fputs(USAGE, err);
    return CommandLine{false, false, USAGE_STATUS, nullptr, nullptr};
}

} // namespace

CommandLine read_command_line(int argc, const char *const *argv, FILE *out, FILE *err)
{
    // Play stays true for a replay or a check too, so the caller must look at the two paths as
    // well.
    CommandLine line{true, false, 0, nullptr, nullptr};
    for (int i = 1; i < argc; i++) {
        const char *word = argv[i];
        // Tested before is_option, which would take "--" for an option and have it refused as
        // unknown.
        if (strcmp(word, END_OF_OPTIONS) == 0) {
            break;
        }
        if (!is_option(word)) {
            continue;
        }
        if (strcmp(word, "--window") == 0) {
            line.in_window = true;
        } else if (strcmp(word, "--replay") == 0 || strcmp(word, "--verify") == 0) {
            // With "--replay" as the last word, i is 1 and argc 2, so no file follows.
            if (i + 1 == argc) {
                return refuse(err, "orbitshard: %s needs the replay's file\n", word);
            }
            const char *&path = strcmp(word, "--replay") == 0 ? line.watch_path : line.verify_path;
            // The next word is taken whatever it looks like: "--replay --window" watches a file
            // named "--window". The pointer is argv's own, and a repeated option replaces the
            // earlier path.
            path = argv[++i];
        } else if (strcmp(word, "--help") == 0) {
            fputs(USAGE, out);
            fputs(HELP, out);
            // Later words are not read: "--help --bogus" ends with status 0, "--bogus --help" with
            // 2.
            return CommandLine{false, false, 0, nullptr, nullptr};
        } else if (strcmp(word, "--version") == 0) {
            fputs(VERSION_LINE, out);
            return CommandLine{false, false, 0, nullptr, nullptr};
        } else {
            return refuse(err, "orbitshard: unknown option %s\n", word);
        }
    }
    if (line.watch_path != nullptr && line.verify_path != nullptr) {
        return refuse(err, "orbitshard: %s: a replay is watched or verified, not both\n",
                      "--replay and --verify");
    }
    return line;
}
