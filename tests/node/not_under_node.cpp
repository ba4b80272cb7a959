// not_under_node.cpp -- the table of tests that skip under node: those that start another
// process, and those that need what only a page gives the browser's SDL.
#include "not_under_node.h"

#include <fnmatch.h>

namespace {

// Looks up whether a named test has to be skipped under node, and for what reason. Each row of a
// constant table pairs a name pattern with one of the shared reason strings, and the lookup walks
// the rows from the top and hands back the reason of the first pattern that fits. A name that fits
// no row gives a null pointer, which means the test runs there. Nothing is changed at run time, so
// calls may come in any order.
struct NotUnderNode {
    // The pattern has to cover the whole name, not a part of it: "Mixer.*" takes every test of
    // suite Mixer but none of a suite SoundMixer.
    const char *pattern; // shell-style, over "Suite.Test"
    const char *reason;
};

// The reasons are named constants because several rows share one; rewording it here changes it for
// all of them.
const char *const CHILD_PROCESS =
    "it starts the game or another program as a process of its own, and a WebAssembly program "
    "under node starts none (no fork, exec or wait)";
const char *const SOUND_DEVICE =
    "it plays through a real mixer: the browser's SDL_mixer plays through the page's Web Audio, "
    "and under node there is no sound device";
const char *const IMAGE_DECODING =
    "it loads a bitmap: the browser's SDL decodes images only from those the page preloaded";
const char *const WINDOW =
    "Alt+Enter's full screen is the page's canvas, which node has not (the browser test checks it)";
const char *const DESKTOP_PAD =
    "its pad is numbered as the desktop's SDL numbers one; the page reads the Gamepad API's "
    "standard mapping, which the browser test plays";
const char *const DESKTOP_FOCUS =
    "the focus comes as the desktop's SDL_ACTIVEEVENT; the page's comes as the browser's window "
    "events, which the browser test shows";
const char *const FILE_LOCKS =
    "it stands on the saved game's file lock, which emscripten's file layer under node does not "
    "keep as the desktop's does (the page's saves are kept under the browser's Web Locks, which "
    "the browser test checks)";
const char *const UMASK = "emscripten's file layer creates files without the process's umask";
const char *const CAPTURED_STDERR =
    "standard error as gtest captures it (dup2 over descriptor 2) stays empty under node";

// A suite is listed whole with ".*" only where one reason holds for all its tests; DesktopKeys is
// split by test over three reasons. A renamed test must be renamed here too, or its row silently
// stops matching and the lookup reports it as able to run.
const NotUnderNode NOT_UNDER_NODE[] = {
    {"ClosedStreams.*", CHILD_PROCESS},
    {"Kills.*", CHILD_PROCESS},
    {"LaunchSeed.*", CHILD_PROCESS},
    {"MediaCheck.TheGameRefusesLyingHeadersAtOnceAndInAFewMegabytes", CHILD_PROCESS},
    {"Media/DamagedMedia.*", CHILD_PROCESS},
    {"MissingData.*", CHILD_PROCESS},
    {"OddFiles.*", CHILD_PROCESS},
    {"SaveFaults.*", CHILD_PROCESS},
    {"SavedGameRestart.QuitOnTheFirstTitleScreenWritesBackWhatWasLoaded", CHILD_PROCESS},
    {"SavedGameRestart.AFileOfAnotherVersionIsReplacedWithANotice", CHILD_PROCESS},
    {"SecondCopy.*", CHILD_PROCESS},
    {"Startup.*", CHILD_PROCESS},
    {"KeysSettings.TheGameReadsTheFileInItsDirectory", CHILD_PROCESS},
    {"KeptReplays.TheProgramVerifiesAReplay", CHILD_PROCESS},
    {"DamagedMediaPlayback.*", SOUND_DEVICE},
    {"Mixer.*", SOUND_DEVICE},
    {"DesktopKeys.MuteSilencesEverySoundAndBringsItBack", SOUND_DEVICE},
    {"SoundDiskTest.*", SOUND_DEVICE},
    {"SoundMix.HeldEngineDropsOutAtMostOnceEveryTwoSeconds", SOUND_DEVICE},
    {"SoundMix.LoudestMomentOfPlayStaysUnderMinusOneDbfs", SOUND_DEVICE},
    {"Background.*", IMAGE_DECODING},
    {"Icons.WindowIconIsTheShipOnPureBlack", IMAGE_DECODING},
    {"DesktopKeys.F12Saves*", IMAGE_DECODING},
    {"PlayLoop.AltEnter*", WINDOW},
    {"TitleScreen.AltEnter*", WINDOW},
    {"DesktopKeys.PausedPlayStillSwitchesTheScreen", WINDOW},
    {"DesktopKeys.F11SwitchesTheScreenOnTheTitleAsAltEnterDoes", WINDOW},
    {"TitleScreen.ControlsQuitStartOrContinueAndIgnoreEverythingElse", WINDOW},
    {"Pad.EverySourcePressesAndReleasesItsHandheldButton", DESKTOP_PAD},
    {"Pad.AButtonStaysHeldWhileAnyOfItsSourcesIs", DESKTOP_PAD},
    {"Pad.ThePadsOwnEventsAreNotCountedTwiceAndOtherJoysticksPassAsToday", DESKTOP_PAD},
    {"Pad.StartIsSpaceOnTheTitleAndEscapeInPlay", DESKTOP_PAD},
    {"Pad.AJoystickOnClassicSdlIsLeftOutWithAWarning", DESKTOP_PAD},
    {"Pad.AWindowThatLosesItsFocusInPlayGoesBackToTheTitle", DESKTOP_FOCUS},
    {"SavedGameTest.ALockedSaveRemovesTemporariesLeftByKilledSaves", FILE_LOCKS},
    {"SavedGameTest.ALockHeldForEverDelaysASaveByAboutASecond", FILE_LOCKS},
    {"SavedGameTest.SavedGameModeIsTheUsualLessTheUmask", UMASK},
    {"SavedGameTest.FailedSaveReportsAndKeepsTheOldFile", CAPTURED_STDERR},
    {"SavedGameTest.AFailureMetAtEverySaveIsSaidOnce", CAPTURED_STDERR},
    {"SavedGameTest.AnOddLockFileLetsEverySaveGoOnUnlocked", CAPTURED_STDERR},
};

} // namespace

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char *not_under_node(const char *name)
{
    // The first match wins, so if patterns ever overlap, the narrower one has to stand higher to
    // give its own reason.
    for (const NotUnderNode &entry : NOT_UNDER_NODE) {
        // Without flags a star also crosses a slash, so "Media/DamagedMedia.*" fits
        // "Media/DamagedMedia.Name/0", the form gtest gives parameterised tests.
        if (fnmatch(entry.pattern, name, 0) == 0) {
            return entry.reason;
        }
    }
    return nullptr;
}
