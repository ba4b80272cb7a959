// replay_file.h -- a kept game as a file: where the game started (the generator, the world) and
// its input frame by frame, with a digest of the world every few seconds and the score it
// claims. docs/replay-format.md gives the layout field by field.
#ifndef ORBITSHARD_REPLAY_FILE_H
#define ORBITSHARD_REPLAY_FILE_H

#include <cstddef>
#include <cstdint>

#include "platform/input.h"
#include "platform/libc_random.h"
#include "world/world.h"

constexpr uint8_t REPLAY_FORMAT_VERSION = 1;
// A digest of the world is taken at every 250th frame (5 seconds of play).
constexpr uint32_t DIGEST_FRAMES = 250;
// The most any part may hold: some 90 hours of play between the title screen and back.
constexpr size_t REPLAY_EVENT_BYTES_MAX = 512 * 1024;
constexpr uint32_t REPLAY_DIGESTS_MAX = 64 * 1024;
constexpr uint32_t REPLAY_FRAMES_MAX = REPLAY_DIGESTS_MAX * DIGEST_FRAMES + DIGEST_FRAMES - 1;
// The world's bytes in the file, and everything before the events.
constexpr size_t REPLAY_WORLD_SIZE = sizeof(WorldState);
constexpr size_t REPLAY_HEADER_SIZE = 18 + 2 + 4 + 4 * LIBC_RANDOM_WORDS + 1 + REPLAY_WORLD_SIZE + 4 + 4 + 4;
constexpr size_t REPLAY_SIZE_MAX = REPLAY_HEADER_SIZE + REPLAY_EVENT_BYTES_MAX + 4 * REPLAY_DIGESTS_MAX;
// Where the claimed score lies, so that a kept replay's score can be read without the rest.
constexpr size_t REPLAY_SCORE_OFFSET = REPLAY_HEADER_SIZE - 8;
// The longest event in the file: its kind, Alt and short distance, the frame's distance in full
// (a 32-bit count, 7 bits a byte), its code.
constexpr size_t REPLAY_EVENT_SIZE_MAX = 1 + 5 + 1;

// A replay as read: every field checked, the events and digests still in the file's bytes.
struct Replay {
    uint8_t rules_version;
    uint32_t seed;              // the seed the recording run started from (for the record)
    LibcRandomState generator;  // where the generator stood as the game began
    WorldState world;           // the world as the game began
    uint32_t frames;            // the game's frames, the last one included
    int32_t score;              // the score claimed at its end
    const uint8_t *events;      // `event_bytes` bytes, each event its kind, Alt and frame's
    size_t event_bytes;         // distance from the last one's, then its code
    const uint8_t *digests;     // frames / DIGEST_FRAMES little-endian words
};

// The world's digest: FNV-1a over its bytes as the file holds them.
uint32_t world_digest(const WorldState &world);

// The header (everything before the events) in `out`.
void encode_replay_header(const Replay &replay, uint8_t (&out)[REPLAY_HEADER_SIZE]);

// One event at `frame`, after one at `last_frame` (1 before the first): its bytes in `out`, their
// count returned.
size_t encode_replay_event(uint32_t frame, uint32_t last_frame, const InputEvent &event,
                           uint8_t (&out)[REPLAY_EVENT_SIZE_MAX]);

// Reads `size` bytes as a replay into `replay` (whose pointers then point into `bytes`): true, or
// false with the reason in `error`, one line without its line feed.
constexpr size_t REPLAY_ERROR_SIZE = 160;
bool read_replay(const uint8_t *bytes, size_t size, Replay &replay, char (&error)[REPLAY_ERROR_SIZE]);

// Steps through a read replay's events in order: false after the last.
struct ReplayCursor {
    size_t next;         // the offset of the next event in `events`
    uint32_t frame;      // the frame of the last event taken (1 before the first)
};
bool next_replay_event(const Replay &replay, ReplayCursor &cursor, uint32_t &frame, InputEvent &event);

// The digest the file holds for frame (index + 1) x DIGEST_FRAMES.
uint32_t replay_digest(const Replay &replay, uint32_t index);

#endif
