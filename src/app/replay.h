// replay.h -- every stretch of play recorded as it goes, kept beside the saved game when play
// returns to the title screen ("orbitshard-last.replay", and "orbitshard-best.replay" for the one
// that set the high score), and a kept replay watched again or checked.
#ifndef ORBITSHARD_REPLAY_H
#define ORBITSHARD_REPLAY_H

#include <cstdio>

extern const char BEST_REPLAY_NAME[];
extern const char LAST_REPLAY_NAME[];

// Just before the play loop starts: takes where the generator and the world stand, and records
// every event the loop takes from then on (input_source passes through the recorder).
void start_recording();
// Just after the play loop ends: stops recording, and keeps the stretch just played as the last
// replay beside the saved game `state_path`, and as the best where its score beat the high score
// it started with (unless the best replay kept there already claims more). Written with the saved
// game's care and under its lock; a failure is said in the log, once while it lasts. A stretch
// too long for a replay is not kept.
void keep_recording(const char *state_path);

// The status of --verify.
enum VerifyStatus {
    REPLAY_AS_CLAIMED = 0,  // the replayed game ends as the file says, at every digest too
    REPLAY_DIFFERS = 1,     // it does not: the line names the first frame or the score
    REPLAY_UNREADABLE = 2,  // the file is no replay this game can play: the line says why
};

// Plays the replay at `path` without a window or sound, as fast as it can, and prints one line to
// `out` (the replayed score, level and frames, and what differs) or the reason it cannot to
// `err`. It draws on a screen of SDL's dummy driver, or on `screen` where one is open already.
// At most `frame_limit` frames are played where it is above 0.
VerifyStatus verify_replay(const char *path, FILE *out, FILE *err, unsigned long frame_limit = 0);

// After start-up: shows the replay at `path` at its own speed with its sound; F switches between
// that and four times as fast, Escape (or the pad's Start, or closing the window) stops. Nothing
// is saved. 0 when it was shown, 2 (with the reason on `err`) when the file is no replay.
int watch_replay(const char *path, FILE *err);

#endif
