// compat_library.cpp -- the table of tests that need the SDL 1.2 compatibility library.
#include "compat_library.h"

#include <fnmatch.h>

#include "platform/platform.h"

namespace {

// Answers two separate questions for a test run: which SDL is linked, and why a given test cannot
// run on the classic one. A test's name is matched against the patterns of one table, and the
// reason of the first matching row is returned. That lookup does not look at the linked library,
// so a non-null reason alone is no ground to skip: the caller has to combine both answers. The
// reasons are shared constants, so tests that fail for the same cause give the same text.
const char *const NO_AUDIO_FAILURE =
    "classic SDL_Init(SDL_INIT_AUDIO) succeeds without a sound device, so its \"Unable to "
    "initialize SDL_AUDIO\" message never comes";
const char *const DUMMY_FULL_SCREEN =
    "classic SDL's dummy video driver cannot switch to full screen and back";
const char *const DISK_AUDIO_PACE =
    "classic SDL's disk audio driver plays slower than real time (it waits SDL_DISKAUDIODELAY "
    "after every buffer)";
const char *const VIRTUAL_PAD =
    "the pad is an SDL 2 virtual joystick, which only the compatibility library reads";
const char *const X_WINDOW =
    "the game is found by its SDL 2 window class and its window is the compatibility "
    "library's scaled one";

struct CompatOnly {
    const char *pattern; // shell-style, over CTest's test name
    const char *reason;
};

// The order of the rows matters, because the search stops at the first match. "e2e.pad" also fits
// "e2e.*", so it has to stay above it: below, it would be reported with X_WINDOW instead of
// VIRTUAL_PAD. A row without wildcards covers exactly one test, so renaming that test means
// changing its row too.
const CompatOnly COMPAT_ONLY[] = {
    {"SaveFaults.AnUnwritableSavedGameKeepsThePreviousFileAndTheExitOrderly", NO_AUDIO_FAILURE},
    {"Startup.WithoutAudioTheGameRunsAndQuitsWithStatusZero", NO_AUDIO_FAILURE},
    {"Startup.LogThatCannotBeCreatedGoesToStandardError", NO_AUDIO_FAILURE},
    {"Kills.TheLogIsOnTheDiskWhenTheGameIsKilled", NO_AUDIO_FAILURE},
    {"WindowStartup.IconLeavesEveryStartupMessageUnchanged", NO_AUDIO_FAILURE},
    {"WindowStartup.EveryMessageQuotesTheErrorOfItsOwnCall", NO_AUDIO_FAILURE},
    {"WindowStartup.AWindowAskedForOpensWithoutAFullScreenWarning", NO_AUDIO_FAILURE},
    {"PlayLoop.AltEnterSwitchesTheRealScreenBothWays", DUMMY_FULL_SCREEN},
    {"TitleScreen.AltEnterSwitchesTheRealScreenBothWaysAndChoosesNothing", DUMMY_FULL_SCREEN},
    {"DesktopKeys.PausedPlayStillSwitchesTheScreen", DUMMY_FULL_SCREEN},
    {"DesktopKeys.F11SwitchesTheScreenOnTheTitleAsAltEnterDoes", DUMMY_FULL_SCREEN},
    {"SoundDiskTest.AnEffectIsMixedIntoTheOutputAfterSilence", DISK_AUDIO_PACE},
    {"SoundMix.HeldEngineDropsOutAtMostOnceEveryTwoSeconds", DISK_AUDIO_PACE},
    {"Pad.EverySourcePressesAndReleasesItsHandheldButton", VIRTUAL_PAD},
    {"Pad.AxesPressBeyondHalfAndReleaseBelowAQuarter", VIRTUAL_PAD},
    {"Pad.AButtonStaysHeldWhileAnyOfItsSourcesIs", VIRTUAL_PAD},
    {"Pad.ThePadsOwnEventsAreNotCountedTwiceAndOtherJoysticksPassAsToday", VIRTUAL_PAD},
    {"Pad.EachPressFiresOnceWhateverTheFramesItIsHeld", VIRTUAL_PAD},
    {"Pad.StartIsSpaceOnTheTitleAndEscapeInPlay", VIRTUAL_PAD},
    {"Pad.StartOrAHeldFromTheTitleIntoPlayDoesNothingThere", VIRTUAL_PAD},
    {"PadProgram.*", VIRTUAL_PAD},
    {"e2e.pad", VIRTUAL_PAD},
    {"e2e.*", X_WINDOW},
};

} // namespace

bool linked_to_classic_sdl()
{
    static const bool classic = !compatibility_library();
    return classic;
}

const char *compat_library_only(const char *name)
{
    for (const CompatOnly &entry : COMPAT_ONLY) {
        // fnmatch returns 0 for a match. With no flags set, `*` also matches dots and slashes, so
        // "PadProgram.*" takes in whatever follows the first dot.
        if (fnmatch(entry.pattern, name, 0) == 0) {
            return entry.reason;
        }
    }
    return nullptr;
}
