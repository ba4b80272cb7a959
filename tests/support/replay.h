// replay.h -- golden replays: scripts of input events and seeds played through the real title
// screen and play loop, and the trace they leave (every frame's picture hash, rand() count and
// mixer calls, and the saved game's bytes at every quit), the same on every machine.
#ifndef ORBITSHARD_TEST_REPLAY_H
#define ORBITSHARD_TEST_REPLAY_H

#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace replay {

struct ScriptEvent {
    int frame;         // delivered in this frame's polls, counted from 1 in its session
    InputEvent event;  // the game's own, as the loops read it
};

// One run of the program: seeded, its saved game loaded (if an earlier session left one), the
// title screen and play until the user quits, then the saved game written.
struct Session {
    unsigned seed = 0;
    std::vector<ScriptEvent> events;
};

// The script's text form, one directive a line ('#' starts a comment):
//   session <seed>
//   <frame> key_down|key_up <key name>     (a name of key_name: space, escape, left, p, f11...)
//   <frame> joy_down|joy_up <button>
//   <frame> quit
//   <frame> focus_lost
// False with `error` naming the line when the text is not a script.
bool parse_script(const std::string &text, std::vector<Session> &sessions, std::string &error);
std::string format_script(const std::vector<Session> &sessions);

// Plays every session in turn with the saved game kept in `dir`, on a 16-bit dummy screen with
// the virtual clock and the fake mixer, and returns the trace, one line a frame:
//   <session>:<frame> <FNV-1a hash of the picture> <rand() calls> <mixer calls, ',' between>
// followed, at the session's first frame and wherever the world's digest has changed, by
//   <session>:<frame> world <world_digest()>
// and after each session the saved game's bytes, 32 to a line in hex:
//   <session>:saved <offset> <hex>
// A session that has not quit 2000 frames after its last event is closed by the window.
// `observe`, when given, is called after every frame with the session (from 0), the frame and
// whether it was a title frame, and may push the next frame's events; sessions then run up to
// 100000 frames.
// `digests`, when given, gets each trace line's world_digest() at the same index ("" beside the
// saved game's lines): it stays out of the trace, whose recorded form holds none.
using Observer = std::function<void(int session, int frame, bool title)>;
std::vector<std::string> play(const std::vector<Session> &sessions, const std::string &dir,
                              const Observer &observe = nullptr,
                              std::vector<std::string> *digests = nullptr);

// The world in short, as a replay's failure shows it: "score S, lives L, level N, R rocks, ship
// at X,Y" (the ship's pixel).
std::string world_digest();

// "" when the traces are the same; otherwise the first line that differs, by its frame, with
// both versions, and beside it the replayed world at that frame and at the one before, from
// `digests` (of `actual`, as play gives them) where it has them.
std::string first_difference(const std::vector<std::string> &expected,
                             const std::vector<std::string> &actual,
                             const std::vector<std::string> &digests = {});

std::vector<std::string> split_lines(const std::string &text);

} // namespace replay

#endif
