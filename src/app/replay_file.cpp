// replay_file.cpp -- the replay's bytes: written from a recording, and read back with every field
// checked before anything plays it, so that a damaged or hostile file is refused with its reason.
#include "app/replay_file.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "app/saved_game.h"
#include "base/little_endian.h"
#include "world/rules.h"

namespace {

const char MAGIC[] = "Orbitshard replay\n";
constexpr size_t MAGIC_SIZE = sizeof MAGIC - 1;
static_assert(MAGIC_SIZE == 18, "the header's size counts the magic line");
constexpr size_t WORD = 4;
constexpr uint32_t FNV_OFFSET = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;
constexpr uint8_t VARINT_MORE = 0x80;
constexpr uint8_t VARINT_BITS = 0x7f;
constexpr int VARINT_SHIFT = 7;
constexpr int VARINT_BYTES_MAX = 5;
// An event's first byte: its kind (3 bits), Alt (1 bit), and its frame's distance from the last
// event's where that is under DISTANCE_FOLLOWS, which says the distance less that follows.
constexpr uint8_t KIND_MASK = 0x07;
constexpr int ALT_SHIFT = 3;
constexpr int DISTANCE_SHIFT = 4;
constexpr uint32_t DISTANCE_FOLLOWS = 15;

// The world's bytes in file order: the words as little-endian fields, the banner as its bytes.
// WorldState has no padding (world.h), so every byte belongs to one or the other.
constexpr size_t BANNER_OFFSET = offsetof(WorldState, banner_text);
constexpr size_t BANNER_END = BANNER_OFFSET + BANNER_TEXT_SIZE;
static_assert(BANNER_OFFSET % WORD == 0 && BANNER_END % WORD == 0 && REPLAY_WORLD_SIZE % WORD == 0,
              "the world is whole words around its banner");

void encode_world(const WorldState &world, uint8_t *out)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&world);
    for (size_t at = 0; at < REPLAY_WORLD_SIZE; at += WORD) {
        if (at >= BANNER_OFFSET && at < BANNER_END) {
            memcpy(out + at, bytes + at, WORD);
        } else {
            int32_t value;
            memcpy(&value, bytes + at, WORD);
            put_le32(out + at, value);
        }
    }
}

void decode_world(const uint8_t *in, WorldState &world)
{
    unsigned char *bytes = reinterpret_cast<unsigned char *>(&world);
    for (size_t at = 0; at < REPLAY_WORLD_SIZE; at += WORD) {
        if (at >= BANNER_OFFSET && at < BANNER_END) {
            memcpy(bytes + at, in + at, WORD);
        } else {
            const int32_t value = get_le32(in + at);
            memcpy(bytes + at, &value, WORD);
        }
    }
}

// None, or one the rules write: an extra life's, or the level's own (only a new level writes one).
bool banner_known(const char (&banner)[BANNER_TEXT_SIZE], int32_t level)
{
    if (memchr(banner, '\0', BANNER_TEXT_SIZE) == nullptr) {
        return false;
    }
    if (banner[0] == '\0' || strcmp(banner, EXTRA_LIFE_BANNER) == 0) {
        return true;
    }
    char text[BANNER_TEXT_SIZE];
    snprintf(text, sizeof text, LEVEL_BANNER, static_cast<int>(level));
    return strcmp(banner, text) == 0;
}

// A world a game can have left: the saved game's loader would keep every value of it, and its
// banner is one the rules write, shown for at most a banner's time.
bool world_in_range(const WorldState &world)
{
    if (!banner_known(world.banner_text, world.level) || world.banner_timer < 0 ||
        world.banner_timer > BANNER_FRAMES) {
        return false;
    }
    const WorldState kept = take_world();
    restore_world(world);
    make_state_sane();
    const WorldState sane = take_world();
    restore_world(kept);
    return memcmp(&sane, &world, sizeof world) == 0;
}

// Whether a read event is one a recording can hold: a kind the game knows, a key it knows, Alt
// only on a key's press, no code where the kind has none, and never the window's own key.
bool event_valid(const InputEvent &event)
{
    if (event.alt > 1 || (event.alt != 0 && event.kind != INPUT_KEY_DOWN)) {
        return false;
    }
    switch (event.kind) {
    case INPUT_KEY_DOWN:
    case INPUT_KEY_UP:
        return event.code != KEY_NONE && event.code < KEY_COUNT &&
               !(event.alt != 0 && (event.code == KEY_RETURN || event.code == KEY_ENTER));
    case INPUT_BUTTON_DOWN:
    case INPUT_BUTTON_UP:
        return true;
    case INPUT_FOCUS_LOST:
    case INPUT_QUIT:
        return event.code == 0;
    default:
        return false;
    }
}

// A count of 7 bits a byte, the lowest first, at `at`: false where it is cut short or overflows.
bool decode_count(const uint8_t *bytes, size_t size, size_t &at, uint32_t &count)
{
    count = 0;
    for (int i = 0;; i++) {
        if (at >= size || i == VARINT_BYTES_MAX) {
            return false;
        }
        const uint8_t byte = bytes[at++];
        const uint32_t bits = byte & VARINT_BITS;
        if (i == VARINT_BYTES_MAX - 1 && bits > (UINT32_MAX >> (VARINT_SHIFT * i))) {
            return false;
        }
        count |= bits << (VARINT_SHIFT * i);
        if ((byte & VARINT_MORE) == 0) {
            return true;
        }
    }
}

// One event at `at` (of `size` bytes): false where it is cut short or its distance overflows.
bool decode_event(const uint8_t *bytes, size_t size, size_t &at, uint32_t &distance, InputEvent &event)
{
    if (at >= size) {
        return false;
    }
    const uint8_t head = bytes[at++];
    event.kind = head & KIND_MASK;
    event.alt = static_cast<uint8_t>((head >> ALT_SHIFT) & 1);
    distance = static_cast<uint32_t>(head >> DISTANCE_SHIFT);
    if (distance == DISTANCE_FOLLOWS) {
        uint32_t more;
        if (!decode_count(bytes, size, at, more) || more > UINT32_MAX - DISTANCE_FOLLOWS) {
            return false;
        }
        distance += more;
    }
    if (at >= size) {
        return false;
    }
    event.code = bytes[at++];
    return true;
}

bool fail(char (&error)[REPLAY_ERROR_SIZE], const char *reason)
{
    snprintf(error, sizeof error, "%s", reason);
    return false;
}

} // namespace

uint32_t world_digest(const WorldState &world)
{
    uint8_t bytes[REPLAY_WORLD_SIZE];
    encode_world(world, bytes);
    uint32_t hash = FNV_OFFSET;
    for (const uint8_t byte : bytes) {
        hash = (hash ^ byte) * FNV_PRIME;
    }
    return hash;
}

void encode_replay_header(const Replay &replay, uint8_t (&out)[REPLAY_HEADER_SIZE])
{
    uint8_t *at = out;
    memcpy(at, MAGIC, MAGIC_SIZE);
    at += MAGIC_SIZE;
    *at++ = REPLAY_FORMAT_VERSION;
    *at++ = replay.rules_version;
    put_le(at, replay.seed, WORD);
    at += WORD;
    for (const uint32_t word : replay.generator.ring) {
        put_le(at, word, WORD);
        at += WORD;
    }
    *at++ = static_cast<uint8_t>(replay.generator.oldest);
    encode_world(replay.world, at);
    at += REPLAY_WORLD_SIZE;
    put_le(at, replay.frames, WORD);
    put_le32(at + WORD, replay.score);
    put_le(at + 2 * WORD, static_cast<uint32_t>(replay.event_bytes), WORD);
}

size_t encode_replay_event(uint32_t frame, uint32_t last_frame, const InputEvent &event,
                           uint8_t (&out)[REPLAY_EVENT_SIZE_MAX])
{
    const uint32_t distance = frame - last_frame;
    const uint32_t in_head = distance < DISTANCE_FOLLOWS ? distance : DISTANCE_FOLLOWS;
    size_t size = 0;
    out[size++] = static_cast<uint8_t>(event.kind | (event.alt & 1) << ALT_SHIFT |
                                       in_head << DISTANCE_SHIFT);
    if (in_head == DISTANCE_FOLLOWS) {
        uint32_t more = distance - DISTANCE_FOLLOWS;
        while (more > VARINT_BITS) {
            out[size++] = static_cast<uint8_t>((more & VARINT_BITS) | VARINT_MORE);
            more >>= VARINT_SHIFT;
        }
        out[size++] = static_cast<uint8_t>(more);
    }
    out[size++] = event.code;
    return size;
}

bool read_replay(const uint8_t *bytes, size_t size, Replay &replay, char (&error)[REPLAY_ERROR_SIZE])
{
    if (size < MAGIC_SIZE || memcmp(bytes, MAGIC, MAGIC_SIZE) != 0) {
        return fail(error, "not a replay: it does not start as one");
    }
    if (size < MAGIC_SIZE + 2) {
        return fail(error, "cut short in its header");
    }
    const uint8_t format = bytes[MAGIC_SIZE];
    replay.rules_version = bytes[MAGIC_SIZE + 1];
    if (format != REPLAY_FORMAT_VERSION) {
        snprintf(error, sizeof error, "a replay of format version %u; this game reads version %u",
                 format, REPLAY_FORMAT_VERSION);
        return false;
    }
    if (replay.rules_version != RULES_VERSION) {
        snprintf(error, sizeof error, "a replay of rules version %u; this game plays version %d",
                 replay.rules_version, RULES_VERSION);
        return false;
    }
    if (size < REPLAY_HEADER_SIZE) {
        return fail(error, "cut short in its header");
    }
    const uint8_t *at = bytes + MAGIC_SIZE + 2;
    replay.seed = get_le_u32(at);
    at += WORD;
    for (uint32_t &word : replay.generator.ring) {
        word = get_le_u32(at);
        at += WORD;
    }
    replay.generator.oldest = *at++;
    if (replay.generator.oldest >= LIBC_RANDOM_WORDS) {
        return fail(error, "the generator's position is out of range");
    }
    decode_world(at, replay.world);
    at += REPLAY_WORLD_SIZE;
    if (!world_in_range(replay.world)) {
        return fail(error, "the starting world holds a value no game leaves");
    }
    replay.frames = get_le_u32(at);
    replay.score = get_le32(at + WORD);
    const uint32_t event_bytes = get_le_u32(at + 2 * WORD);
    at += 3 * WORD;
    if (replay.frames == 0 || replay.frames > REPLAY_FRAMES_MAX) {
        return fail(error, "its count of frames is out of range");
    }
    if (replay.score < 0 || replay.score > SCORE_MAX) {
        return fail(error, "its claimed score is out of range");
    }
    if (event_bytes > REPLAY_EVENT_BYTES_MAX) {
        return fail(error, "its events are longer than any game's");
    }
    const size_t digests = replay.frames / DIGEST_FRAMES;
    const size_t expected = REPLAY_HEADER_SIZE + event_bytes + WORD * digests;
    if (size < expected) {
        return fail(error, "cut short in its events or digests");
    }
    if (size > expected) {
        return fail(error, "it goes on past its events and digests");
    }
    replay.events = at;
    replay.event_bytes = event_bytes;
    replay.digests = at + event_bytes;
    size_t offset = 0;
    uint32_t frame = 1;
    while (offset < event_bytes) {
        uint32_t distance;
        InputEvent event;
        if (!decode_event(replay.events, event_bytes, offset, distance, event)) {
            snprintf(error, sizeof error, "a damaged event after frame %u", frame);
            return false;
        }
        if (distance > replay.frames - frame) {
            snprintf(error, sizeof error, "an event after the last frame, %u", replay.frames);
            return false;
        }
        frame += distance;
        if (!event_valid(event)) {
            snprintf(error, sizeof error, "an event no game takes at frame %u", frame);
            return false;
        }
    }
    return true;
}

bool next_replay_event(const Replay &replay, ReplayCursor &cursor, uint32_t &frame, InputEvent &event)
{
    uint32_t distance;
    if (cursor.next >= replay.event_bytes ||
        !decode_event(replay.events, replay.event_bytes, cursor.next, distance, event)) {
        return false;
    }
    cursor.frame += distance;
    frame = cursor.frame;
    return true;
}

uint32_t replay_digest(const Replay &replay, uint32_t index)
{
    return get_le_u32(replay.digests + WORD * index);
}
