// replay.cpp -- recording the play loop's input (through input_source) with the world's digest
// every DIGEST_FRAMES frames, keeping the replays with the saved game's care, and playing a kept
// one back into the same loop, to watch it or to check its claimed score.
#include "app/replay.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/file_care.h"
#include "app/replay_file.h"
#include "base/screen_size.h"
#include "loop/controls.h"
#include "loop/play_loop.h"
#include "platform/input.h"
#include "platform/libc_random.h"
#include "platform/log.h"
#include "platform/pacing.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "world/rules.h"
#include "world/world.h"

const char BEST_REPLAY_NAME[] = "orbitshard-best.replay";
const char LAST_REPLAY_NAME[] = "orbitshard-last.replay";

namespace {

const char KEEP_FAILED[] = "Keeping the replay failed: %s: %s\n";
const char TOO_LONG[] = "The game was too long for a replay; it is not kept.\n";
constexpr int REPORT_SIZE = 512;
constexpr int FAST_PACE = 4;  // frames a pace while a replay is watched faster
constexpr int VERIFY_BPP = 16;

// --- Recording.

struct Recording {
    bool on;
    bool overflowed;         // more events or frames than a replay holds: not kept
    InputSource source;      // where the loop's events come from meanwhile
    Replay replay;           // the start, then the frames and score at the end
    uint32_t frame;          // the frame whose events are being taken, 1-based
    uint32_t last_event_frame;
    size_t event_bytes;
    uint32_t digest_count;
};

Recording recording;
uint8_t recorded_events[REPLAY_EVENT_BYTES_MAX];
uint8_t recorded_digests[4 * REPLAY_DIGESTS_MAX];

void put_digest(uint8_t *out, uint32_t digest)
{
    for (int i = 0; i < 4; i++) {
        out[i] = static_cast<uint8_t>((digest >> (8 * i)) & 0xff);
    }
}

void record_event(const InputEvent &event)
{
    uint8_t bytes[REPLAY_EVENT_SIZE_MAX];
    const size_t size = encode_replay_event(recording.frame, recording.last_event_frame, event, bytes);
    if (recording.event_bytes + size > REPLAY_EVENT_BYTES_MAX) {
        recording.overflowed = true;
        return;
    }
    memcpy(recorded_events + recording.event_bytes, bytes, size);
    recording.event_bytes += size;
    recording.last_event_frame = recording.frame;
}

// The frame's end: its digest where one is due, as the player takes it at the same place.
void end_recorded_frame()
{
    if (recording.frame % DIGEST_FRAMES == 0) {
        if (recording.digest_count == REPLAY_DIGESTS_MAX) {
            recording.overflowed = true;
        } else {
            put_digest(recorded_digests + 4 * recording.digest_count, world_digest(take_world()));
            recording.digest_count++;
        }
    }
    recording.frame++;
}

// What the game's record holds of an event: a key as the control it pressed, written as that
// control's first key of the table, so that a replay plays alike whatever keys its player chose
// (the playback reads the table's own keys); no key that is no control of play, nor the window's
// or the picture's key, which are the desktop's and no part of the game.
bool record_form(const InputEvent &event, InputEvent &kept)
{
    kept = event;
    if (event.kind != INPUT_KEY_DOWN && event.kind != INPUT_KEY_UP) {
        return true;
    }
    Action action;
    if (!find_action(event, IN_PLAY, action) || action == ACTION_FULL_SCREEN ||
        action == ACTION_SCREENSHOT) {
        return false;
    }
    kept.code = CONTROLS[action].keys[0];
    kept.alt = event.kind == INPUT_KEY_DOWN && CONTROLS[action].with_alt ? 1 : 0;
    return true;
}

bool recording_source(InputEvent &event, InputContext context)
{
    if (!recording.source(event, context)) {
        end_recorded_frame();
        return false;
    }
    InputEvent kept;
    if (record_form(event, kept)) {
        record_event(kept);
    }
    return true;
}

// --- Keeping.

char last_report[REPORT_SIZE];

void report_keep_failure(const char *failed_path)
{
    char line[REPORT_SIZE];
    snprintf(line, sizeof line, KEEP_FAILED, failed_path, strerror(errno));
    if (strcmp(line, last_report) != 0) {
        snprintf(last_report, sizeof last_report, "%s", line);
        fputs(line, log_stream);
    }
}

bool write_recording(int fd, const char *, const char *temp_path, const char *&failed, const void *)
{
    uint8_t header[REPLAY_HEADER_SIZE];
    encode_replay_header(recording.replay, header);
    failed = temp_path;
    const off_t events_at = static_cast<off_t>(REPLAY_HEADER_SIZE);
    const off_t digests_at = events_at + static_cast<off_t>(recording.event_bytes);
    return write_all(fd, header, sizeof header, 0) &&
           write_all(fd, recorded_events, recording.event_bytes, events_at) &&
           write_all(fd, recorded_digests, 4 * recording.digest_count, digests_at) && fsync(fd) == 0;
}

// A replay file read whole into `bytes`: its size, or -1 with the reason in `error`. A FIFO
// must not stall the game, so only a regular file is read, and none larger than a replay can be.
uint8_t file_bytes[REPLAY_SIZE_MAX + 1];

long read_replay_file(const char *path, char (&error)[REPLAY_ERROR_SIZE])
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        snprintf(error, sizeof error, "%s", strerror(errno));
        return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        snprintf(error, sizeof error, "not a regular file");
        return -1;
    }
    size_t size = 0;
    while (size < sizeof file_bytes) {
        const ssize_t got = read(fd, file_bytes + size, sizeof file_bytes - size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            snprintf(error, sizeof error, "%s", strerror(errno));
            close(fd);
            return -1;
        }
        if (got == 0) {
            break;
        }
        size += static_cast<size_t>(got);
    }
    close(fd);
    if (size > REPLAY_SIZE_MAX) {
        snprintf(error, sizeof error, "larger than any replay");
        return -1;
    }
    return static_cast<long>(size);
}

// The score claimed by the best replay kept at `path`, or -1 where there is none to read.
int32_t kept_best_score(const char *path)
{
    char error[REPLAY_ERROR_SIZE];
    const long size = read_replay_file(path, error);
    Replay kept{};
    if (size < 0 || !read_replay(file_bytes, static_cast<size_t>(size), kept, error)) {
        return -1;
    }
    return kept.score;
}

void keep_as(const char *state_path, const char *name, bool only_if_best)
{
    char dir[PATH_BUFFER_SIZE];
    split_directory(state_path, dir);
    char path[PATH_BUFFER_SIZE];
    char temp_path[PATH_BUFFER_SIZE + sizeof TEMP_SUFFIX];
    const int length = snprintf(path, sizeof path, "%s/%s", dir, name);
    const int temp_length = snprintf(temp_path, sizeof temp_path, "%s%s", path, TEMP_SUFFIX);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path || temp_length < 0 ||
        static_cast<size_t>(temp_length) >= sizeof temp_path) {
        errno = ENAMETOOLONG;
        report_keep_failure(state_path);
        return;
    }
    // The saved game's lock covers its replays too; without it the write goes on, as a save does.
    char lock_path[PATH_BUFFER_SIZE + sizeof LOCK_SUFFIX];
    snprintf(lock_path, sizeof lock_path, "%s%s", state_path, LOCK_SUFFIX);
    const char *unlocked_reason = nullptr;
    const int lock = take_lock(lock_path, unlocked_reason);
    if (lock >= 0) {
        remove_stale_temporaries(path);
    }
    if (!only_if_best || kept_best_score(path) <= recording.replay.score) {
        const char *failed = replace_file(path, temp_path, write_recording, nullptr);
        if (failed != nullptr) {
            report_keep_failure(failed);
        } else {
            last_report[0] = '\0';
        }
    }
    if (lock >= 0) {
        close(lock);
    }
}

// --- Playing back.

struct Playback {
    Replay replay;
    InputSource source;      // the devices, for the watcher's own keys
    bool watching;
    bool stop;               // the watcher asked to stop
    unsigned long frame_limit;
    ReplayCursor cursor;
    bool has_next;           // `next` is the next recorded event, at `next_frame`
    InputEvent next;
    uint32_t next_frame;
    uint32_t frame;          // the frame being played, 1-based
    bool frame_begun;        // its first poll has been answered
    uint32_t frames_played;
    uint32_t first_difference; // the first frame whose digest differs, 0 for none yet
};

Playback playback;

// The watcher's keys of this frame: Escape (the pad's Start) or a closed window stops, F switches
// the speed, Alt+Enter switches the window; nothing of theirs reaches the game.
void read_watcher()
{
    InputEvent event;
    while (playback.source(event, INPUT_PLAY)) {
        Action action;
        if (find_action(event, IN_PLAY, action) && action == ACTION_FULL_SCREEN) {
            if (event.kind == INPUT_KEY_DOWN) {
                switch_full_screen();
            }
            continue;
        }
        if (event.kind == INPUT_QUIT || (event.kind == INPUT_KEY_DOWN && event.code == KEY_ESCAPE)) {
            playback.stop = true;
        } else if (event.kind == INPUT_KEY_DOWN && event.code == KEY_F) {
            set_frames_per_pace(frames_per_pace() == 1 ? FAST_PACE : 1);
        }
    }
}

bool playback_source(InputEvent &event, InputContext)
{
    if (!playback.frame_begun) {
        playback.frame_begun = true;
        if (playback.watching) {
            read_watcher();
        }
        // A game that goes on past its recording (or past the limit, or that the watcher stops)
        // is ended as a closed window ends it.
        const bool over_limit = playback.frame_limit > 0 && playback.frame > playback.frame_limit;
        if (playback.stop || over_limit || playback.frame > playback.replay.frames) {
            event = InputEvent{INPUT_QUIT, 0, 0};
            return true;
        }
    }
    while (playback.has_next && playback.next_frame == playback.frame) {
        const InputEvent recorded = playback.next;
        playback.has_next =
            next_replay_event(playback.replay, playback.cursor, playback.next_frame, playback.next);
        // Only what a recording holds reaches the game: a file's full-screen or picture key
        // would act on the watcher's desktop, or write pictures during a check.
        if (record_form(recorded, event)) {
            return true;
        }
    }
    const uint32_t frame = playback.frame;
    if (frame % DIGEST_FRAMES == 0 && frame <= playback.replay.frames &&
        playback.first_difference == 0 &&
        world_digest(take_world()) != replay_digest(playback.replay, frame / DIGEST_FRAMES - 1)) {
        playback.first_difference = frame;
    }
    playback.frames_played = frame;
    playback.frame++;
    playback.frame_begun = false;
    return false;
}

// Reads the replay at `path` into `playback`: false with the reason on `err`.
bool load_replay(const char *path, FILE *err)
{
    char error[REPLAY_ERROR_SIZE];
    const long size = read_replay_file(path, error);
    playback = Playback{};
    if (size < 0 || !read_replay(file_bytes, static_cast<size_t>(size), playback.replay, error)) {
        fprintf(err, "orbitshard: %s: %s\n", path, error);
        return false;
    }
    return true;
}

// The loaded replay played through the play loop from where its game began.
void play_back()
{
    playback.cursor = ReplayCursor{0, 1};
    playback.has_next =
        next_replay_event(playback.replay, playback.cursor, playback.next_frame, playback.next);
    playback.frame = 1;
    playback.source = input_source;
    use_default_keys();
    restore_world(playback.replay.world);
    libc_random_restore(playback.replay.generator);
    input_source = playback_source;
    run_game();
    input_source = playback.source;
    set_frames_per_pace(1);
}

// A screen in memory for a check: the drawing draws from the generator as in play, so a checked
// game is drawn too, where no one sees it.
bool open_hidden_screen(FILE *err)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        fprintf(err, "orbitshard: no screen to play the replay on: %s\n", SDL_GetError());
        return false;
    }
    screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, VERIFY_BPP, SDL_SWSURFACE);
    background = screen != nullptr ? SDL_DisplayFormat(screen) : nullptr;
    if (background == nullptr) {
        fprintf(err, "orbitshard: no screen to play the replay on: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_FillRect(background, nullptr, 0);
    return true;
}

} // namespace

void start_recording()
{
    recording = Recording{};
    recording.on = true;
    recording.replay.rules_version = static_cast<uint8_t>(RULES_VERSION);
    recording.replay.seed = libc_random_last_seed();
    recording.replay.generator = libc_random_state();
    recording.replay.world = take_world();
    recording.frame = 1;
    recording.last_event_frame = 1;
    recording.source = input_source;
    input_source = recording_source;
}

void keep_recording(const char *state_path)
{
    if (!recording.on) {
        return;
    }
    recording.on = false;
    input_source = recording.source;
    recording.replay.frames = recording.frame - 1;
    recording.replay.score = score;
    recording.replay.event_bytes = recording.event_bytes;
    if (recording.overflowed || recording.replay.frames > REPLAY_FRAMES_MAX) {
        fputs(TOO_LONG, log_stream);
        return;
    }
    if (recording.replay.frames == 0) {
        return;
    }
    keep_as(state_path, LAST_REPLAY_NAME, false);
    if (score > recording.replay.world.high_score) {
        keep_as(state_path, BEST_REPLAY_NAME, true);
    }
}

VerifyStatus verify_replay(const char *path, FILE *out, FILE *err, unsigned long frame_limit)
{
    if (!load_replay(path, err)) {
        return REPLAY_UNREADABLE;
    }
    const bool own_screen = screen == nullptr;
    if (own_screen && !open_hidden_screen(err)) {
        return REPLAY_UNREADABLE;
    }
    playback.frame_limit = frame_limit;
    set_frames_per_pace(0);
    play_back();
    if (own_screen) {
        SDL_FreeSurface(background);
        background = nullptr;
        screen = nullptr;
        SDL_Quit();
    }

    const Replay &replay = playback.replay;
    fprintf(out, "%s: score %d, level %d, %u frames", path, score, level, playback.frames_played);
    VerifyStatus status = REPLAY_DIFFERS;
    if (playback.first_difference != 0) {
        fprintf(out, ": the world differs from the recording's at frame %u\n", playback.first_difference);
    } else if (playback.frames_played != replay.frames) {
        fprintf(out, ": the recorded game ended at frame %u\n", replay.frames);
    } else if (score != replay.score) {
        fprintf(out, ": the file claims score %d\n", replay.score);
    } else {
        fputs(": as claimed\n", out);
        status = REPLAY_AS_CLAIMED;
    }
    return status;
}

int watch_replay(const char *path, FILE *err)
{
    if (!load_replay(path, err)) {
        return REPLAY_UNREADABLE;
    }
    playback.watching = true;
    play_back();
    return 0;
}
