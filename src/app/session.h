// session.h -- one run of the program between start-up and shut-down: the saved game loaded, the
// title screen and play in turn, the saved game written at every return to the title and at the
// end. The program, the golden replays, the soak and the playing fuzzer all run this one.
#ifndef ORBITSHARD_SESSION_H
#define ORBITSHARD_SESSION_H

// What a caller may do as each loop of a session starts and after a game (the tests' scripted
// input and checks); the program itself watches nothing.
class SessionWatcher {
public:
    virtual ~SessionWatcher() = default;
    virtual void title_starts() {}
    virtual void play_starts() {}
    // `result` is run_game's: nonzero when the player asked to quit.
    virtual void play_ended(int result) { (void)result; }
};

// Loads the saved game from `state_path`, runs the title screen and the play loop in turn until
// either reports a quit, then writes the saved game to `state_path`. Each return from play to
// the title screen (a game left or over) writes it too, so that a kill or a crash costs at most
// the game then in progress.
void run_session(const char *state_path, SessionWatcher *watcher = nullptr);

#endif
