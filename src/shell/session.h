// session.h -- the title screen and play in turn, with the saved game kept up to date between them.
#ifndef ORBITSHARD_SESSION_H
#define ORBITSHARD_SESSION_H

// Runs the title screen and the play loop in turn until either reports a quit. Each return from
// play to the title screen (a game left or over) writes the saved game to `state_path`, so that a
// kill or a crash costs at most the game then in progress; the save at the quit is the caller's.
void play_until_quit(const char *state_path);

#endif
