// saved_game.cpp -- "orbitshard-state.dat": the world written byte for byte in little-endian
// order whenever play returns to the title screen and at shutdown, and read back (then made
// sane) at start-up.
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/saved_game.h"

#include "app/file_care.h"

#include "base/int_math.h"
#include "base/little_endian.h"
#include "base/screen_size.h"
#include "base/trig.h"
#include "loop/save_notice.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "world/world.h"

const char STATE_FILE_NAME[] = "orbitshard-state.dat";

namespace {

const char HEADER_LINE[] = "Orbitshard State File\n";
const char VERSION[] = "2001.12.01e";
const char UPDATE_NOTICE[] = "Orbitshard state file format has been updated.\n"
                             "Old game state is unreadable.  Sorry!\n";
const char SAVE_FAILED[] = "Saving the game failed: %s: %s\n";
const char SAVING_UNLOCKED[] = "Saving the game without its lock: %s: %s\n";
constexpr int REPORT_SIZE = 512;

constexpr int LINE_BUFFER_SIZE = 256;
constexpr int END_OF_FILE_BYTE = -1;
constexpr size_t FIELD_SIZE = 4;
constexpr size_t SHOT_FIELDS = 5;
constexpr size_t ROCK_FIELDS = 8 + 2 * OUTLINE_POINTS;
constexpr size_t SPARK_FIELDS = 5;

// The state in file order: five one-byte fields, then seven 4-byte fields, then the blocks.
int32_t *const BYTE_FIELDS[] = {&resume_available, &lives, &level, &ship_active, &respawn_timer};
int32_t *const WORD_FIELDS[] = {&score,   &high_score, &ship_x,      &ship_y,
                                &ship_vx, &ship_vy,    &ship_heading};

constexpr size_t HEADER_SIZE = sizeof HEADER_LINE - 1;
constexpr size_t VERSION_LINE_SIZE = sizeof VERSION; // the text and its line feed
constexpr size_t BYTES_OFFSET = HEADER_SIZE + VERSION_LINE_SIZE;
constexpr size_t WORDS_OFFSET = BYTES_OFFSET + sizeof BYTE_FIELDS / sizeof BYTE_FIELDS[0];
constexpr size_t SHOTS_OFFSET = WORDS_OFFSET + FIELD_SIZE * (sizeof WORD_FIELDS / sizeof WORD_FIELDS[0]);
constexpr size_t SHOTS_SIZE = SHOT_SLOTS * SHOT_FIELDS * FIELD_SIZE;
constexpr size_t ROCKS_OFFSET = SHOTS_OFFSET + SHOTS_SIZE;
constexpr size_t ROCKS_SIZE = ROCK_SLOTS * ROCK_FIELDS * FIELD_SIZE;
constexpr size_t SPARKS_OFFSET = ROCKS_OFFSET + ROCKS_SIZE;
constexpr size_t SPARKS_SIZE = SPARK_SLOTS * SPARK_FIELDS * FIELD_SIZE;
constexpr size_t FILE_SIZE = SPARKS_OFFSET + SPARKS_SIZE;
// Where high_score lies counted from the end of the version line, wherever a header line of
// another length has put that.
constexpr size_t HIGH_SCORE_AFTER_VERSION = WORDS_OFFSET + FIELD_SIZE - BYTES_OFFSET;
static_assert(BYTES_OFFSET == 34 && WORDS_OFFSET == 39 && SHOTS_OFFSET == 67, "file layout");
static_assert(ROCKS_OFFSET == 127 && SPARKS_OFFSET == 1327 && FILE_SIZE == 1827, "file layout");

// --- Ranges a loaded world is brought into (see make_state_sane).
constexpr int32_t FLAG_MAX = 1;
constexpr int32_t BYTE_MAX = 255;

// Each record's fields in the order they lie in the file; save and load share these lists.
template <typename Visit> void visit_fields(Shot &shot, Visit visit)
{
    visit(shot.life);
    visit(shot.x);
    visit(shot.y);
    visit(shot.vx);
    visit(shot.vy);
}

template <typename Visit> void visit_fields(Spark &spark, Visit visit)
{
    visit(spark.life);
    visit(spark.x);
    visit(spark.y);
    visit(spark.vx);
    visit(spark.vy);
}

template <typename Visit> void visit_fields(Rock &rock, Visit visit)
{
    visit(rock.active);
    visit(rock.size);
    visit(rock.x);
    visit(rock.y);
    visit(rock.vx);
    visit(rock.vy);
    visit(rock.heading);
    visit(rock.spin);
    for (OutlinePoint &point : rock.outline) {
        visit(point.inset);
        visit(point.angle);
    }
}

template <typename Record, size_t N> void encode_block(Record (&records)[N], uint8_t *out)
{
    for (Record &record : records) {
        visit_fields(record, [&out](int32_t &field) {
            put_le32(out, field);
            out += FIELD_SIZE;
        });
    }
}

template <typename Record, size_t N> void decode_block(Record (&records)[N], const uint8_t *in)
{
    for (Record &record : records) {
        visit_fields(record, [&in](int32_t &field) {
            field = get_le32(in);
            in += FIELD_SIZE;
        });
    }
}

// --- Load.

// The saved game for reading, or null: a FIFO must not hold up start-up waiting for a writer,
// and a link, a directory or a device is no saved game of ours, so only a regular file is read
// (what lies there is replaced by the next save, as a damaged file is). `unreadable` is set, with
// errno, where a regular file is there but cannot be opened: a saved game all the same.
FILE *open_regular_file(const char *path, bool &unreadable)
{
    unreadable = false;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int failure = errno;
        struct stat status {};
        unreadable = lstat(path, &status) == 0 && S_ISREG(status.st_mode);
        errno = failure;
        return nullptr;
    }
    struct stat status {};
    FILE *file = nullptr;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        file = fdopen(fd, "r");
    }
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

// The header line is skipped unread; the version line must match once its last character
// (the line feed of a good file) is dropped. Fewer than two lines never match.
bool version_matches(FILE *file)
{
    char line[LINE_BUFFER_SIZE] = "";
    if (fgets(line, sizeof line, file) == nullptr || fgets(line, sizeof line, file) == nullptr) {
        return false;
    }
    const size_t length = strlen(line);
    if (length == 0) {
        // The line starts with a NUL byte: there is no last character to drop.
        return false;
    }
    line[length - 1] = '\0';
    return strcmp(line, VERSION) == 0;
}

int read_byte(FILE *file)
{
    const int c = fgetc(file);
    return c == EOF ? END_OF_FILE_BYTE : c;
}

// A short read replaces the leading bytes of the old little-endian image and keeps the rest.
void read_field(FILE *file, int32_t &value)
{
    uint8_t bytes[FIELD_SIZE];
    put_le32(bytes, value);
    const size_t got = fread(bytes, 1, sizeof bytes, file);
    (void)got;
    value = get_le32(bytes);
}

template <typename Record, size_t N> void read_block(FILE *file, Record (&records)[N])
{
    uint8_t image[N * sizeof(Record)];
    encode_block(records, image);
    const size_t got = fread(image, 1, sizeof image, file);
    (void)got;
    decode_block(records, image);
}

int32_t clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

// The same place on the wrap-around field: 0..span-1.
int32_t wrap(int32_t value, int32_t span)
{
    return static_cast<int32_t>(floor_mod(value, span));
}

void make_moving_sane(int32_t &x, int32_t &y, int32_t &vx, int32_t &vy)
{
    x = wrap(x, SCREEN_WIDTH);
    y = wrap(y, SCREEN_HEIGHT);
    vx = clamp(vx, -SPEED_MAX, SPEED_MAX);
    vy = clamp(vy, -SPEED_MAX, SPEED_MAX);
}

void read_state(FILE *file)
{
    for (int32_t *field : BYTE_FIELDS) {
        *field = read_byte(file);
    }
    for (int32_t *field : WORD_FIELDS) {
        read_field(file, *field);
    }
    read_block(file, shots);
    read_block(file, rocks);
    read_block(file, sparks);
}

// --- Save.

void encode_state(uint8_t *image)
{
    char text[HEADER_SIZE + VERSION_LINE_SIZE + 1];
    snprintf(text, sizeof text, "%s%s\n", HEADER_LINE, VERSION);
    memcpy(image, text, BYTES_OFFSET);
    uint8_t *out = image + BYTES_OFFSET;
    for (const int32_t *field : BYTE_FIELDS) {
        *out++ = static_cast<uint8_t>(static_cast<uint32_t>(*field) & 0xff);
    }
    for (const int32_t *field : WORD_FIELDS) {
        put_le32(out, *field);
        out += FIELD_SIZE;
    }
    encode_block(shots, image + SHOTS_OFFSET);
    encode_block(rocks, image + ROCKS_OFFSET);
    encode_block(sparks, image + SPARKS_OFFSET);
}

// What this run last said about its saves, one line of each kind, so that a fault met at every
// save (an unreadable file, an odd lock) is said once, not at every return to the title screen.
char last_failure[REPORT_SIZE];
char last_unlocked[REPORT_SIZE];

// `line` on the standard error stream and in the log, unless it is what `last` holds already.
void report_once(char (&last)[REPORT_SIZE], const char *line, const char *terminal_line)
{
    if (strcmp(last, line) == 0) {
        return;
    }
    snprintf(last, sizeof last, "%s", line);
    fputs(terminal_line, stderr);
    if (log_stream != stderr) {
        fputs(line, log_stream);
    }
}

// perror's report on the standard error stream, and the same in one line of the log.
void report_save_failure(const char *failed_path)
{
    const int failure = errno;
    char line[REPORT_SIZE];
    char terminal_line[REPORT_SIZE];
    snprintf(line, sizeof line, SAVE_FAILED, failed_path, strerror(failure));
    snprintf(terminal_line, sizeof terminal_line, "%s: %s\n", failed_path, strerror(failure));
    if (strcmp(last_failure, line) != 0) {
        save_notice_frames = SAVE_NOTICE_FRAMES;
    }
    report_once(last_failure, line, terminal_line);
}

void report_unlocked(const char *lock_path, const char *reason)
{
    char line[REPORT_SIZE];
    snprintf(line, sizeof line, SAVING_UNLOCKED, lock_path, reason);
    report_once(last_unlocked, line, line);
}

// Another copy of the game may have saved a higher score since this one loaded: the larger of
// the two is kept. Only a complete field of a file of this version counts, in range as a load
// would bring it. False, with errno, where a saved game is there but cannot be opened or read:
// then it must not be replaced, whatever it holds.
bool keep_larger_high_score(const char *path)
{
    bool unreadable = false;
    FILE *file = open_regular_file(path, unreadable);
    if (file == nullptr) {
        return !unreadable;
    }
    uint8_t after_version[HIGH_SCORE_AFTER_VERSION + FIELD_SIZE];
    if (version_matches(file) &&
        fread(after_version, 1, sizeof after_version, file) == sizeof after_version) {
        const int32_t stored =
            clamp(get_le32(after_version + HIGH_SCORE_AFTER_VERSION), 0, SCORE_MAX);
        if (stored > high_score) {
            high_score = stored;
        }
    }
    const int failure = errno;
    const bool read_failed = ferror(file) != 0;
    fclose(file);
    errno = failure;
    return !read_failed;
}

// The saved game written to the temporary, flushed to the disk. The high score saved by another
// copy meanwhile is read again last, right before the rename, so that without the lock too the
// window in which two copies can cross is as narrow as it can be; a larger one is written over
// this copy's. False, with errno and `failed` set to the file that failed.
bool write_temporary(int fd, const char *path, const char *temp_path, const char *&failed,
                     const void *)
{
    uint8_t image[FILE_SIZE];
    encode_state(image);
    failed = temp_path;
    if (!write_all(fd, image, FILE_SIZE, 0) || fsync(fd) != 0) {
        return false;
    }
    const int32_t written_high_score = high_score;
    if (!keep_larger_high_score(path)) {
        failed = path;
        return false;
    }
    if (high_score != written_high_score) {
        encode_state(image);
        return write_all(fd, image, FILE_SIZE, 0) && fsync(fd) == 0;
    }
    return true;
}

} // namespace

// A damaged or edited file must not crash the game or lead it outside its tables. Every value
// a game leaves between frames is kept (short of the absurd: a speed of a screen or more per
// frame, which has drifted its position off the field, or a score within 50 of the 32-bit
// limit); anything else is brought into range:
// - flags (resume_available, ship_active) 0..1, lives and level 0..255, respawn_timer 0..100,
//   each clamped (so the -1 of a byte past the end of the file becomes 0);
// - score and high_score clamped to 0..SCORE_MAX;
// - positions wrapped into the field (ship 0..5119 x 0..3839, the rest 0..319 x 0..239),
//   headings wrapped into 0..359: the same place and direction on the wrap-around field;
// - every velocity clamped to -SPEED_MAX..SPEED_MAX;
// - a rock in use (active not 0) gets active 1, size 1..4, spin -3..2, insets 0..2 and vertex
//   k's angle 60k..60k+39, each clamped; a shot still moving (life 0 or more) has its life
//   clamped to at most 30, a spark in use (life above 0) to at most 16.
// Free slots are never read by the game until they are filled afresh, so their stale fields
// are left exactly as stored.
void make_state_sane()
{
    resume_available = clamp(resume_available, 0, FLAG_MAX);
    lives = clamp(lives, 0, BYTE_MAX);
    level = clamp(level, 0, BYTE_MAX);
    ship_active = clamp(ship_active, 0, FLAG_MAX);
    respawn_timer = clamp(respawn_timer, 0, GAME_OVER_FRAMES);
    score = clamp(score, 0, SCORE_MAX);
    high_score = clamp(high_score, 0, SCORE_MAX);
    ship_x = wrap(ship_x, SHIP_SPAN_X);
    ship_y = wrap(ship_y, SHIP_SPAN_Y);
    ship_vx = clamp(ship_vx, -SPEED_MAX, SPEED_MAX);
    ship_vy = clamp(ship_vy, -SPEED_MAX, SPEED_MAX);
    ship_heading = wrap(ship_heading, FULL_TURN);

    for (Shot &shot : shots) {
        if (shot.life >= 0) {
            shot.life = clamp(shot.life, 0, SHOT_LIFE);
            make_moving_sane(shot.x, shot.y, shot.vx, shot.vy);
        }
    }
    for (Rock &rock : rocks) {
        if (rock.active == 0) {
            continue;
        }
        rock.active = 1;
        rock.size = clamp(rock.size, ROCK_SIZE_MIN, ROCK_SIZE_MAX);
        make_moving_sane(rock.x, rock.y, rock.vx, rock.vy);
        rock.heading = wrap(rock.heading, FULL_TURN);
        rock.spin = clamp(rock.spin, ROCK_SPIN_MIN, ROCK_SPIN_MIN + ROCK_SPINS - 1);
        for (int k = 0; k < OUTLINE_POINTS; k++) {
            OutlinePoint &point = rock.outline[k];
            point.inset = clamp(point.inset, 0, OUTLINE_INSETS - 1);
            point.angle =
                clamp(point.angle, VERTEX_SPACING * k, VERTEX_SPACING * k + VERTEX_SPREAD - 1);
        }
    }
    for (Spark &spark : sparks) {
        if (spark.life > 0) {
            spark.life = clamp(spark.life, 1, SPARK_LIFE);
            make_moving_sane(spark.x, spark.y, spark.vx, spark.vy);
        }
    }
}

void load_saved_game(const char *path)
{
    bool unreadable = false;
    FILE *file = open_regular_file(path, unreadable);
    if (file == nullptr) {
        return;
    }
    if (version_matches(file)) {
        read_state(file);
        make_state_sane();
    } else if (ferror(file) == 0) {
        // A read error is an unreadable file, which stays silent.
        fputs(UPDATE_NOTICE, log_stream);
    }
    fclose(file);
}

// The new file is written completely beside the old one and only then renamed over it, so a
// crash, a full disk or a power cut during the write never costs the previous saved game. The
// lock makes the re-read, the write and the rename one step against other copies of the game;
// without it each copy still writes only its own temporary.
void save_saved_game(const char *path)
{
    char temp_path[PATH_BUFFER_SIZE + sizeof TEMP_SUFFIX];
    char lock_path[PATH_BUFFER_SIZE + sizeof LOCK_SUFFIX];
    const int temp_length = snprintf(temp_path, sizeof temp_path, "%s%s", path, TEMP_SUFFIX);
    const int lock_length = snprintf(lock_path, sizeof lock_path, "%s%s", path, LOCK_SUFFIX);
    if (temp_length < 0 || static_cast<size_t>(temp_length) >= sizeof temp_path ||
        lock_length < 0 || static_cast<size_t>(lock_length) >= sizeof lock_path) {
        errno = ENAMETOOLONG;
        report_save_failure(path);
        return;
    }
    const char *unlocked_reason = nullptr;
    const int lock = take_lock(lock_path, unlocked_reason);
    if (lock >= 0) {
        last_unlocked[0] = '\0';
        remove_stale_temporaries(path);
    } else {
        report_unlocked(lock_path, unlocked_reason);
    }
    fetch_saved_game(path);
    const char *failed = replace_file(path, temp_path, write_temporary, nullptr);
    if (failed != nullptr) {
        report_save_failure(failed);
    } else {
        last_failure[0] = '\0';
        save_notice_frames = 0;
    }
    keep_saved_game(path, failed == nullptr);
    if (lock >= 0) {
        close(lock);
    }
}
