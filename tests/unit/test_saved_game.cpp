// test_saved_game.cpp -- the saved-game file: its byte layout, the round trip, the version
// check, short and damaged files, and a save that never loses the previous file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/saved_game.h"
#include "platform/log.h"
#include "program_runner.h"
#include "world/world.h"
#include "world_invariants.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 22 bytes with the line feed. The loader takes any text for this line, even an empty one, but the
// saver must write exactly this.
const std::string HEADER = "Orbitshard State File\n";
// 12 bytes, compared by the loader up to and including the line feed. With the header line it puts
// the state at offset 22 + 12 = 34, the base of the offsets used below.
const std::string VERSION_LINE = "2001.12.01e\n";
const std::string NOTICE = "Orbitshard state file format has been updated.\n"
                           "Old game state is unreadable.  Sorry!\n";

// Reads raw bytes, so white space and line feeds survive. A file that cannot be opened gives an
// empty result, the same as an empty file.
Bytes read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opening the stream this way cuts an existing file to nothing first, so a shorter image leaves no
// tail of the longer one before it.
void write_file(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes text_bytes(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

// Puts the value together from single bytes, so the result depends neither on the machine's byte
// order nor on alignment; the integers in the file start at odd offsets. An offset too near the
// end throws from at() instead of reading past the data.
int32_t le32_at(const Bytes &bytes, size_t offset)
{
    // The bytes are promoted to int before the shift. A top byte of 0x80 or more shifted by 24
    // would run into int's sign bit, hence the cast for that one alone.
    const uint32_t bits = bytes.at(offset) | bytes.at(offset + 1) << 8 | bytes.at(offset + 2) << 16 |
                          static_cast<uint32_t>(bytes.at(offset + 3)) << 24;
    int32_t value;
    // Copying the bits keeps the sign: fe ff ff ff becomes 0xfffffffe and then -2.
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Every stored value in file order, so a mismatch names the field's position.
std::vector<int32_t> stored_world()
{
    std::vector<int32_t> values = {resume_available, lives,  level,   ship_active,
                                   respawn_timer,    score,  high_score, ship_x,
                                   ship_y,           ship_vx, ship_vy, ship_heading};
    // Views a whole record array as a run of 32-bit integers. This holds because the records are
    // made of int32_t fields without gaps, which the offsets in RecordLayoutTest pin down; a field
    // of another width would make the values here meaningless.
    auto append = [&values](const void *records, size_t size) {
        std::vector<int32_t> fields(size / sizeof(int32_t));
        memcpy(fields.data(), records, size);
        values.insert(values.end(), fields.begin(), fields.end());
    };
    append(shots, sizeof shots);
    append(rocks, sizeof rocks);
    append(sparks, sizeof sparks);
    return values;
}

// A game in progress with every value in range, stale fields of free slots included.
void fill_world()
{
    resume_available = 1;
    lives = 4;
    level = 12;
    ship_active = 0;
    respawn_timer = 17;
    score = 123456;
    high_score = 987654;
    ship_x = 5119;
    ship_y = 1;
    ship_vx = -300;
    ship_vy = 77;
    ship_heading = 354;
    // The three lives cover a shot in flight, a free slot (-1) and the edge case 0, which the
    // loader still treats as in use.
    shots[0] = {29, 319, 0, -5, 4};
    shots[1] = {-1, 12, 200, 3, -5};
    shots[2] = {0, 5, 239, 0, -5};
    for (int j = 0; j < ROCK_SLOTS; j++) {
        Rock &rock = rocks[j];
        // Slots 0, 3, 6, 9 and 12 are free and the other ten in use. Tests rely on rock 1 being
        // active and rock 0 being free.
        rock.active = j % 3 != 0 ? 1 : 0;
        rock.size = 1 + j % 4;
        rock.x = 21 * j;
        rock.y = 16 * j;
        rock.vx = j - 7;
        rock.vy = j % 9 - 4;
        rock.heading = 23 * j + 5;
        rock.spin = j % 6 - 3;
        for (int k = 0; k < OUTLINE_POINTS; k++) {
            // Each vertex keeps to its own sector: the angle of vertex k lies from 60 * k to 60 *
            // k + 39, and the inset from 0 to 2. Rock 1's vertex 3 gets 180 + (7 + 3) % 40 = 190.
            rock.outline[k] = {(j + k) % 3, 60 * k + (7 * j + k) % 40};
        }
    }
    for (int k = 0; k < SPARK_SLOTS; k++) {
        sparks[k] = {k % 5 - 1, 13 * k % 320, 9 * k % 240, k - 12, 12 - k};
    }
}

// The world is a set of globals shared by all tests in the process, and so is log_stream. Each
// test therefore starts from a cleared world, an empty log in a temporary file and a path in its
// own scratch directory. Tests then set the globals, save, change or clear them, load, and
// compare.
class SavedGameTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = dir + "/orbitshard-state.dat";
        log_stream = tmpfile();
        ASSERT_NE(log_stream, nullptr);
        clear_world();
    }

    void TearDown() override
    {
        fclose(log_stream);
        // The stream is closed, so the global must not go on pointing at it after the test.
        log_stream = nullptr;
    }

    std::string log_text()
    {
        // The stream is both written and read. It must be flushed and repositioned before reading,
        // and reading on to the end leaves the position there, so that later messages are
        // appended.
        fflush(log_stream);
        rewind(log_stream);
        std::string text;
        // The character is held in an int so that a byte of 0xff is not taken for EOF.
        for (int c = fgetc(log_stream); c != EOF; c = fgetc(log_stream)) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }

    // The bytes a save of the in-range world writes.
    Bytes saved_image()
    {
        // Besides returning the bytes, this leaves the filled world in the globals and the file at
        // path. Callers that need other contents must set them afterwards.
        fill_world();
        save_saved_game(path.c_str());
        return read_file(path);
    }

    // Must stay declared ahead of dir, which is initialised from it; members are initialised in
    // the order of their declaration.
    const program_runner::ScratchDir scratch;
    const std::string dir = scratch.path();
    std::string path;
};

// --- Layout.

TEST(RecordLayoutTest, FieldOffsetsAreThoseOfTheFile)
{
    // The record blocks of the file follow the layout in memory, so moving a field here would
    // change the file format. A rock takes 32 bytes of plain fields and six outline points of 8
    // bytes, 80 in all.
    EXPECT_EQ(offsetof(Shot, life), 0u);
    EXPECT_EQ(offsetof(Shot, x), 4u);
    EXPECT_EQ(offsetof(Shot, y), 8u);
    EXPECT_EQ(offsetof(Shot, vx), 12u);
    EXPECT_EQ(offsetof(Shot, vy), 16u);
    EXPECT_EQ(offsetof(Spark, life), 0u);
    EXPECT_EQ(offsetof(Spark, x), 4u);
    EXPECT_EQ(offsetof(Spark, y), 8u);
    EXPECT_EQ(offsetof(Spark, vx), 12u);
    EXPECT_EQ(offsetof(Spark, vy), 16u);
    EXPECT_EQ(offsetof(Rock, active), 0u);
    EXPECT_EQ(offsetof(Rock, size), 4u);
    EXPECT_EQ(offsetof(Rock, x), 8u);
    EXPECT_EQ(offsetof(Rock, y), 12u);
    EXPECT_EQ(offsetof(Rock, vx), 16u);
    EXPECT_EQ(offsetof(Rock, vy), 20u);
    EXPECT_EQ(offsetof(Rock, heading), 24u);
    EXPECT_EQ(offsetof(Rock, spin), 28u);
    EXPECT_EQ(offsetof(Rock, outline), 32u);
    EXPECT_EQ(offsetof(OutlinePoint, inset), 0u);
    EXPECT_EQ(offsetof(OutlinePoint, angle), 4u);
}

TEST_F(SavedGameTest, SaveWritesEveryFieldAtItsOffset)
{
    resume_available = 1;
    lives = 3;
    level = 7;
    ship_active = 1;
    respawn_timer = 100;
    // Four different bytes, so that any swap in the byte order shows.
    score = 0x12345678;
    high_score = 0x7fedcba9;
    ship_x = 5119;
    ship_y = 3839;
    ship_vx = -2;
    ship_vy = INT32_MIN;
    ship_heading = 354;
    // Each record field holds a code naming its slot and field, so a misplaced one shows.
    for (int i = 0; i < SHOT_SLOTS; i++) {
        // Shot 2 gets 201, 202, 203, 204 and -205; the negative last field checks that the sign
        // survives. Such values are far out of range, which works because the saver writes the
        // record fields as they are and leaves correction to the loader.
        shots[i] = {100 * i + 1, 100 * i + 2, 100 * i + 3, 100 * i + 4, -(100 * i + 5)};
    }
    for (int i = 0; i < SPARK_SLOTS; i++) {
        sparks[i] = {1000 * i + 1, 1000 * i + 2, 1000 * i + 3, 1000 * i + 4, -(1000 * i + 5)};
    }
    for (int j = 0; j < ROCK_SLOTS; j++) {
        Rock &rock = rocks[j];
        rock = {10000 * j + 1, 10000 * j + 2, 10000 * j + 3, 10000 * j + 4, 10000 * j + 5,
                10000 * j + 6, 10000 * j + 7, -(10000 * j + 8), {}};
        for (int k = 0; k < OUTLINE_POINTS; k++) {
            rock.outline[k] = {10000 * j + 100 + k, 10000 * j + 200 + k};
        }
    }
    save_saved_game(path.c_str());
    const Bytes file = read_file(path);

    // 34 bytes of text, 5 one-byte fields, 7 integers (28), 3 shots of 20 (60), 15 rocks of 80
    // (1200) and 25 sparks of 20 (500). The test stops on a wrong size because the iterators below
    // would otherwise run past the end.
    ASSERT_EQ(file.size(), 1827u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 22), HEADER);
    EXPECT_EQ(std::string(file.begin() + 22, file.begin() + 34), VERSION_LINE);
    // In file order: resume_available, lives, level, ship_active and respawn_timer, one byte each.
    EXPECT_EQ(Bytes(file.begin() + 34, file.begin() + 39), (Bytes{1, 3, 7, 1, 100}));
    // Little-endian at an odd offset, spelt out byte by byte.
    EXPECT_EQ(Bytes(file.begin() + 39, file.begin() + 43), (Bytes{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(Bytes(file.begin() + 55, file.begin() + 59), (Bytes{0xfe, 0xff, 0xff, 0xff}));
    EXPECT_EQ(Bytes(file.begin() + 59, file.begin() + 63), (Bytes{0x00, 0x00, 0x00, 0x80}));
    EXPECT_EQ(le32_at(file, 43), 0x7fedcba9);
    EXPECT_EQ(le32_at(file, 47), 5119);
    EXPECT_EQ(le32_at(file, 51), 3839);
    EXPECT_EQ(le32_at(file, 63), 354);
    for (int i = 0; i < SHOT_SLOTS; i++) {
        // The shots start after the seven integers, at 39 + 28 = 67.
        const size_t at = 67 + 20 * i;
        EXPECT_EQ(le32_at(file, at + 0), 100 * i + 1) << "shot " << i;
        EXPECT_EQ(le32_at(file, at + 4), 100 * i + 2) << "shot " << i;
        EXPECT_EQ(le32_at(file, at + 8), 100 * i + 3) << "shot " << i;
        EXPECT_EQ(le32_at(file, at + 12), 100 * i + 4) << "shot " << i;
        EXPECT_EQ(le32_at(file, at + 16), -(100 * i + 5)) << "shot " << i;
    }
    for (int j = 0; j < ROCK_SLOTS; j++) {
        // The rocks start after three shots, at 67 + 3 * 20 = 127. The loop below covers the seven
        // positive codes; the eighth field, spin, is negative and checked apart.
        const size_t at = 127 + 80 * j;
        for (int field = 0; field < 7; field++) {
            EXPECT_EQ(le32_at(file, at + 4 * field), 10000 * j + field + 1) << "rock " << j;
        }
        EXPECT_EQ(le32_at(file, at + 28), -(10000 * j + 8)) << "rock " << j;
        for (int k = 0; k < OUTLINE_POINTS; k++) {
            EXPECT_EQ(le32_at(file, at + 32 + 8 * k), 10000 * j + 100 + k) << "rock " << j;
            EXPECT_EQ(le32_at(file, at + 36 + 8 * k), 10000 * j + 200 + k) << "rock " << j;
        }
    }
    for (int i = 0; i < SPARK_SLOTS; i++) {
        // The sparks start after fifteen rocks, at 127 + 15 * 80 = 1327.
        const size_t at = 1327 + 20 * i;
        EXPECT_EQ(le32_at(file, at + 0), 1000 * i + 1) << "spark " << i;
        EXPECT_EQ(le32_at(file, at + 4), 1000 * i + 2) << "spark " << i;
        EXPECT_EQ(le32_at(file, at + 8), 1000 * i + 3) << "spark " << i;
        EXPECT_EQ(le32_at(file, at + 12), 1000 * i + 4) << "spark " << i;
        EXPECT_EQ(le32_at(file, at + 16), -(1000 * i + 5)) << "spark " << i;
    }
}

// --- Round trip.

TEST_F(SavedGameTest, SaveThenLoadReproducesTheWorldBitForBit)
{
    fill_world();
    // Free slots are never read by the game, so even nonsense in them must survive untouched.
    rocks[0] = {0, 0, INT32_MIN, -1, INT32_MAX, 0, -77, 9, {{-1, 999}}};
    // Shot 1 has life -1 and spark 24 below gets -2, so both slots are free and the loader must
    // skip its range correction for them. In a slot in use these values would come back changed.
    shots[1].x = INT32_MAX;
    sparks[24] = {-2, INT32_MAX, -5000, INT32_MIN, 7};
    const std::vector<int32_t> expected = stored_world();
    save_saved_game(path.c_str());

    // Without this the values could be left over from before the save and the comparison would
    // prove nothing.
    clear_world();
    load_saved_game(path.c_str());
    EXPECT_EQ(stored_world(), expected);
    EXPECT_EQ(log_text(), "");
}

TEST_F(SavedGameTest, TheStateOfANeverPlayedRunComesBackUnchanged)
{
    save_saved_game(path.c_str()); // everything zero, as on the first title screen
    // The world is filled so that each zero has to come from the file, not from the cleared start.
    fill_world();
    load_saved_game(path.c_str());
    // 12 single values, 3 shots of 5 fields, 15 rocks of 20 and 25 sparks of 5, together 452.
    EXPECT_EQ(stored_world(), std::vector<int32_t>(12 + 5 * 3 + 20 * 15 + 5 * 25, 0));
}

TEST_F(SavedGameTest, OneByteFieldsComeBackAsTheirLowEightBits)
{
    fill_world();
    level = 300;
    lives = 260;
    save_saved_game(path.c_str());
    // Level is the third one-byte field, at 34 + 2 = 36, and 300 - 256 = 44. Lives likewise turn
    // from 260 into 4.
    EXPECT_EQ(read_file(path).at(36), 44);
    level = 1;
    lives = 1;
    load_saved_game(path.c_str());
    EXPECT_EQ(level, 44);
    EXPECT_EQ(lives, 4);
}

// --- The version line.

TEST_F(SavedGameTest, VersionLineDecidesWhetherTheStateIsRead)
{
    const Bytes image = saved_image();
    const Bytes state(image.begin() + 34, image.end());
    // Puts a valid state behind the given lines, so that only the lines themselves can be the
    // reason for a refusal.
    auto with_state = [&state](const std::string &text) {
        Bytes bytes = text_bytes(text);
        bytes.insert(bytes.end(), state.begin(), state.end());
        return bytes;
    };
    struct Case {
        const char *name;
        Bytes file;
        bool accepted;
    };
    // The first line may have any length, so the state is found by reading two lines, not at a
    // fixed offset. The version line must match to the byte: a missing line feed or an added
    // carriage return is enough to refuse the file.
    const Case cases[] = {
        {"well formed", image, true},
        {"empty header line", with_state("\n" + VERSION_LINE), true},
        {"any header line", with_state("some other program\n" + VERSION_LINE), true},
        {"no line feed, file ends", text_bytes(HEADER + "2001.12.01e"), false},
        {"carriage return and line feed", with_state(HEADER + "2001.12.01e\r\n"), false},
        {"other version", with_state(HEADER + "2001.12.01f\n"), false},
        {"one line only", text_bytes(HEADER), false},
        {"empty file", Bytes{}, false},
        {"NUL leads the version line", with_state(HEADER + std::string(1, '\0') + "\n"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(path, c.file);
        clear_world();
        // The log is emptied for each case. The position must go back too, or the next message
        // would be written at the old one, behind a gap of zero bytes.
        ASSERT_EQ(ftruncate(fileno(log_stream), 0), 0);
        rewind(log_stream);
        load_saved_game(path.c_str());
        if (c.accepted) {
            EXPECT_EQ(log_text(), "");
            EXPECT_EQ(score, 123456);
            // Rock 14 is the last slot and in use, so its heading of 327 shows that the rock block
            // was read to its last record.
            EXPECT_EQ(rocks[14].heading, 23 * 14 + 5);
        } else {
            EXPECT_EQ(log_text(), NOTICE);
            EXPECT_EQ(log_text().size(), 85u);
            // A refused file must leave the world as it was, which here is all zero.
            EXPECT_EQ(stored_world(), std::vector<int32_t>(stored_world().size(), 0));
        }
    }
}

// Unlike an empty file, which opens and gets the notice about the format, these two cases must
// leave no message at all.
TEST_F(SavedGameTest, MissingOrUnreadableFileIsSilentlyIgnored)
{
    fill_world();
    const std::vector<int32_t> before = stored_world();
    load_saved_game(path.c_str()); // no such file yet
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    load_saved_game(path.c_str()); // a directory: opens, but cannot be read
    EXPECT_EQ(stored_world(), before);
    EXPECT_EQ(log_text(), "");
}

// --- Short files.

TEST_F(SavedGameTest, ByteFieldsPastTheEndBecomeZero)
{
    // Only two of the five one-byte fields are present. The three missing ones are set to non-zero
    // values below, so that a zero after loading is seen to come from the loader.
    write_file(path, text_bytes(HEADER + VERSION_LINE + "\x01\x05"));
    fill_world();
    level = 9;
    ship_active = 1;
    respawn_timer = 30;
    load_saved_game(path.c_str());
    EXPECT_EQ(resume_available, 1);
    EXPECT_EQ(lives, 5);
    // The byte reader's -1 at the end of the file, clamped into each field's range.
    EXPECT_EQ(level, 0);
    EXPECT_EQ(ship_active, 0);
    EXPECT_EQ(respawn_timer, 0);
    EXPECT_EQ(score, 123456); // nothing more was there to read
    EXPECT_EQ(rocks[1].x, 21);
    EXPECT_EQ(log_text(), "");
}

TEST_F(SavedGameTest, AFieldReadInPartKeepsItsOtherBytes)
{
    Bytes file = text_bytes(HEADER + VERSION_LINE);
    // Five one-byte fields, then only the two low bytes of the score. They replace 0x3344 in
    // 0x11223344, and the upper half 0x1122 stays.
    file.insert(file.end(), {1, 2, 3, 1, 0, 0xaa, 0xbb});
    write_file(path, file);
    score = 0x11223344;
    high_score = 555;
    load_saved_game(path.c_str());
    EXPECT_EQ(score, 0x1122bbaa);
    EXPECT_EQ(high_score, 555);
}

TEST_F(SavedGameTest, ARecordBlockReadInPartKeepsThePartRead)
{
    Bytes file = saved_image();
    ASSERT_EQ(rocks[1].vx, -6);
    // The file ends after the two low bytes (fa ff) of rock 1's vx.
    file.resize(127 + 80 + 18);
    write_file(path, file);

    clear_world();
    rocks[1] = {1, 3, 100, 40, 0x00030002, 3, 10, -1, {}};
    rocks[2].x = 77;
    sparks[3].vx = 4;
    load_saved_game(path.c_str());
    EXPECT_EQ(score, 123456);
    EXPECT_EQ(rocks[0].heading, 5);      // read whole
    EXPECT_EQ(rocks[1].size, 2);         // read
    EXPECT_EQ(rocks[1].y, 16);           // read
    // -6 is stored as fa ff ff ff; the first two bytes join the 0x0003 already in memory. The sum
    // is within the limit for speeds, so the range correction does not alter it.
    EXPECT_EQ(rocks[1].vx, 0x0003fffa);  // low bytes read, high bytes kept from before
    EXPECT_EQ(rocks[1].vy, 3);           // not reached: as before
    EXPECT_EQ(rocks[2].x, 77);
    EXPECT_EQ(sparks[3].vx, 4);
}

// --- Damaged values.

TEST_F(SavedGameTest, DamagedValuesAreBroughtIntoRange)
{
    struct Case {
        const char *name;
        // Points at a global, so the same pointer serves to plant the damage before the save and
        // to read the result after the load.
        int32_t *field;
        int32_t stored;
        int32_t loaded;
    };
    // Positions and headings wrap, the other fields are clamped. Ship x wraps at 5120 and y at
    // 3840, rocks, shots and sparks at 320 by 240: INT32_MAX % 320 = 127, and INT32_MIN leaves
    // -128, which becomes 192. Speeds stop at 16777216 either way. A rock's active flag turns any
    // non-zero value into 1, so -7 gives 1, not 0.
    const Case cases[] = {
        {"resume_available", &resume_available, 9, 1},
        {"ship_active", &ship_active, 200, 1},
        {"respawn_timer", &respawn_timer, 255, 100},
        {"score negative", &score, -5, 0},
        {"score at the limit", &score, INT32_MAX, INT32_MAX - 50},
        {"high_score negative", &high_score, INT32_MIN, 0},
        {"ship_x below", &ship_x, -1, 5119},
        {"ship_x above", &ship_x, 5120, 0},
        {"ship_y above", &ship_y, 3840 * 3 + 5, 5},
        {"ship_vx", &ship_vx, INT32_MIN, -16777216},
        {"ship_vy", &ship_vy, INT32_MAX, 16777216},
        {"ship_heading negative", &ship_heading, -8, 352},
        {"ship_heading full turn", &ship_heading, 360, 0},
        {"rock active other than 1", &rocks[1].active, -7, 1},
        {"rock size 0", &rocks[1].size, 0, 1},
        {"rock size -1", &rocks[1].size, -1, 1},
        {"rock size 5", &rocks[1].size, 5, 4},
        {"rock size minimum", &rocks[1].size, INT32_MIN, 1},
        {"rock x -1", &rocks[1].x, -1, 319},
        {"rock x 320", &rocks[1].x, 320, 0},
        {"rock x maximum", &rocks[1].x, INT32_MAX, 127},
        {"rock x minimum", &rocks[1].x, INT32_MIN, 192},
        {"rock y 240", &rocks[1].y, 240, 0},
        {"rock vx", &rocks[1].vx, INT32_MAX, 16777216},
        {"rock vy", &rocks[1].vy, -16777217, -16777216},
        {"rock heading", &rocks[1].heading, -1, 359},
        {"rock spin high", &rocks[1].spin, 3, 2},
        {"rock spin low", &rocks[1].spin, -100, -3},
        {"rock inset low", &rocks[1].outline[0].inset, -1, 0},
        {"rock inset high", &rocks[1].outline[5].inset, 9, 2},
        {"rock angle low", &rocks[1].outline[3].angle, 0, 180},
        {"rock angle high", &rocks[1].outline[3].angle, 500, 219},
        {"shot life", &shots[0].life, 1000, 30},
        {"shot of life 0 still moves: x", &shots[2].x, 320, 0},
        {"shot vy", &shots[0].vy, INT32_MIN, -16777216},
        {"spark life", &sparks[3].life, 17, 16},
        {"spark x", &sparks[3].x, -28, 292},
        {"spark vx", &sparks[3].vx, INT32_MAX, 16777216},
    };
    const auto out_of_loaded_ranges = [] {
        return world_invariants::out_of_range(take_world(), world_invariants::Ranges::LOADED);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fill_world();
        // Free slots are loaded without correction, so the cases for rock 1 and spark 3 mean
        // something only while those slots are in use.
        ASSERT_NE(rocks[1].active, 0);
        ASSERT_GT(sparks[3].life, 0);
        *c.field = c.stored;
        // The range checker the fuzzers hold every loaded world to sees each damage, and passes
        // what the loader makes of it.
        EXPECT_NE(out_of_loaded_ranges(), "");
        remove(path.c_str()); // a higher high score saved before would be kept
        save_saved_game(path.c_str());
        clear_world();
        load_saved_game(path.c_str());
        EXPECT_EQ(*c.field, c.loaded);
        EXPECT_EQ(out_of_loaded_ranges(), "");
    }
    EXPECT_EQ(log_text(), "");
}

// --- Saving never loses the previous file.

// The names in the directory besides the saved game and its lock, sorted: what the saves left
// (their temporaries, if any) and whatever else a test put there.
std::vector<std::string> leftovers(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "orbitshard-state.dat" && name != "orbitshard-state.dat.lock") {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SavedGameTest, SaveReplacesTheOldFileAndLeavesNoTemporary)
{
    fill_world();
    save_saved_game(path.c_str());
    score = 777;
    save_saved_game(path.c_str());
    EXPECT_EQ(le32_at(read_file(path), 39), 777);
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

// Each save writes a temporary of its own, made new under a name no one can foresee: whatever
// lies at any other name (left by a crash, or planted by anyone who can write the directory) is
// neither written through nor taken away, and the saved game is written in full as a regular
// file.
TEST_F(SavedGameTest, SaveNeverWritesThroughWhatLiesBesideTheSavedGame)
{
    struct Case {
        const char *name;
        bool outside_exists; // the link's target
        bool link;           // else a stale regular file, read-only
    };
    const Case cases[] = {
        {"a link to a file outside the directory", true, true},
        {"a link to a missing file outside the directory", false, true},
        {"a stale read-only temporary", false, false},
    };
    const program_runner::ScratchDir elsewhere;
    const std::string outside = elsewhere.path() + "/someone-elses";
    fill_world();
    const std::vector<int32_t> world = stored_world();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &name : leftovers(dir)) {
            remove((dir + "/" + name).c_str());
        }
        remove(outside.c_str());
        write_file(path, text_bytes("the previous saved game"));
        if (c.outside_exists) {
            write_file(outside, text_bytes("not the game's"));
        }
        // The fixed name temporaries had before, and one in the form of today's.
        for (const char *suffix : {".tmp", ".tmp-AAAAAA"}) {
            const std::string planted = path + suffix;
            if (c.link) {
                ASSERT_EQ(symlink(outside.c_str(), planted.c_str()), 0);
            } else {
                write_file(planted, text_bytes("half a saved game"));
                ASSERT_EQ(chmod(planted.c_str(), 0444), 0);
            }
        }

        testing::internal::CaptureStderr();
        save_saved_game(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

        if (c.outside_exists) {
            EXPECT_EQ(read_file(outside), text_bytes("not the game's"));
        } else {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(outside)));
        }
        EXPECT_EQ(leftovers(dir), (std::vector<std::string>{"orbitshard-state.dat.tmp",
                                                             "orbitshard-state.dat.tmp-AAAAAA"}))
            << "what was there is left, and nothing else";
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        EXPECT_EQ(read_file(path).size(), 1827u);
        clear_world();
        load_saved_game(path.c_str());
        EXPECT_EQ(stored_world(), world);
    }
}

// A save killed before its rename leaves its temporary behind. A save holding the lock removes
// such leftovers: regular files under a temporary's name (or the fixed one of earlier versions)
// older than ten minutes, which no save lasts. Anything else is left: a younger temporary may be
// another copy's, saving without the lock, and so it is while the lock is held elsewhere.
TEST_F(SavedGameTest, ALockedSaveRemovesTemporariesLeftByKilledSaves)
{
    const auto plant = [&](const std::string &name, bool old) {
        const std::string planted = dir + "/" + name;
        if (name.back() == '/') {
            ASSERT_EQ(mkdir(planted.c_str(), 0755), 0);
        } else {
            write_file(planted, text_bytes("half a saved game"));
        }
        if (old) {
            const timespec an_hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, planted.c_str(), an_hour_ago, 0), 0);
        }
    };
    const std::vector<std::string> kept = {
        "orbitshard-state.dat.tmp-Fresh1",  // young
        "orbitshard-state.dat.tmp-Old1234", // not a temporary's name
        "orbitshard-state.dat.tmp-OldDir/", // not a regular file
        "other.dat.tmp-Old123",             // another file's
    };
    for (const std::string &name : kept) {
        plant(name, name != kept[0]);
    }
    const std::vector<std::string> leftovers_of_kills = {"orbitshard-state.dat.tmp-Old123",
                                                         "orbitshard-state.dat.tmp"};
    for (const std::string &name : leftovers_of_kills) {
        plant(name, true);
    }
    std::vector<std::string> kept_names;
    for (const std::string &name : kept) {
        kept_names.push_back(name.back() == '/' ? name.substr(0, name.size() - 1) : name);
    }
    std::sort(kept_names.begin(), kept_names.end());
    fill_world();

    const int holder = open((path + ".lock").c_str(), O_RDONLY | O_CREAT, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    testing::internal::CaptureStderr();
    save_saved_game(path.c_str());
    testing::internal::GetCapturedStderr();
    std::vector<std::string> all = kept_names;
    all.insert(all.end(), leftovers_of_kills.begin(), leftovers_of_kills.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(leftovers(dir), all) << "without the lock, nothing is taken away";

    close(holder);
    save_saved_game(path.c_str());
    EXPECT_EQ(leftovers(dir), kept_names);
    EXPECT_EQ(read_file(path).size(), 1827u);
}

// A new file of the game's gets the usual permissions: read and write for its owner, read for
// the others, less what the umask takes away.
TEST_F(SavedGameTest, SavedGameModeIsTheUsualLessTheUmask)
{
    struct Case {
        mode_t umask;
        mode_t mode;
    };
    // The base mode is 0644: less 022 it stays 0644, less 077 it is 0600. With a umask of 0 it is
    // still 0644, so the group and others never gain write access.
    const Case cases[] = {{022, 0644}, {077, 0600}, {0, 0644}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.umask);
        // The file must be new each time, so that no mode is carried over from the case before.
        remove(path.c_str());
        const mode_t previous = umask(c.umask);
        save_saved_game(path.c_str());
        // The umask belongs to the whole process. It is put back ahead of the checks, since a
        // failing ASSERT leaves the test at once.
        umask(previous);
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.mode);
    }
}

// Each failure names the file that failed on the standard error stream (perror's form) and in
// one line of the log: the saved game where no temporary could be made beside it or the rename
// failed. Where the lock cannot be made either, that is said first, and the save still tried.
TEST_F(SavedGameTest, FailedSaveReportsAndKeepsTheOldFile)
{
    struct Case {
        const char *name;
        std::string target;
        std::string unlocked; // the note before, if any
        int error;
    };
    // Root ignores permissions, so the failures are made from the directory structure.
    const std::string blocked = dir + "/blocked.dat";
    ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
    write_file(blocked + "/inside", text_bytes("x"));
    const std::string missing = dir + "/missing/orbitshard-state.dat";
    const std::string too_long = dir + "/" + std::string(300, 'n');
    const Case cases[] = {
        {"directory missing", missing,
         "Saving the game without its lock: " + missing + ".lock: " + strerror(ENOENT) + "\n", ENOENT},
        {"rename onto a directory", blocked, "", EISDIR},
        {"a name too long", too_long, "", ENAMETOOLONG},
    };
    write_file(path, text_bytes("the previous saved game"));
    fill_world();
    std::string log;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        save_saved_game(c.target.c_str());
        const std::string report = c.target + ": " + strerror(c.error) + "\n";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.unlocked + report);
        log += c.unlocked + "Saving the game failed: " + report;
    }
    EXPECT_EQ(log_text(), log);
    EXPECT_EQ(read_file(path), text_bytes("the previous saved game"));
    EXPECT_EQ(read_file(blocked + "/inside"), text_bytes("x"));
    EXPECT_EQ(leftovers(dir), (std::vector<std::string>{"blocked.dat", "blocked.dat.lock"}))
        << "the written temporary is gone";
    EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));
}

// The same fault at every save is said once, however often play returns to the title screen; a
// save that succeeds in between makes the next failure news again.
TEST_F(SavedGameTest, AFailureMetAtEverySaveIsSaidOnce)
{
    const std::string blocked = dir + "/blocked.dat";
    ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
    const std::string report = blocked + ": " + strerror(EISDIR) + "\n";
    testing::internal::CaptureStderr();
    save_saved_game(blocked.c_str());
    save_saved_game(blocked.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), report);
    testing::internal::CaptureStderr();
    ASSERT_EQ(rmdir(blocked.c_str()), 0);
    save_saved_game(blocked.c_str());
    ASSERT_EQ(remove(blocked.c_str()), 0);
    ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
    save_saved_game(blocked.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), report);
    EXPECT_EQ(log_text(), "Saving the game failed: " + report + "Saving the game failed: " + report);
}

// --- The lock.

// A lock file the game cannot use (no regular file, or a link it must not follow) is said once,
// on the terminal and in the log, and every save goes on without it; what is there stays.
TEST_F(SavedGameTest, AnOddLockFileLetsEverySaveGoOnUnlocked)
{
    const program_runner::ScratchDir elsewhere;
    const std::string outside = elsewhere.path() + "/someone-elses";
    write_file(outside, text_bytes("not the game's"));
    struct Case {
        const char *name;
        std::function<void(const std::string &)> plant;
        std::string reason;
    };
    const Case cases[] = {
        {"a directory", [](const std::string &lock) { ASSERT_EQ(mkdir(lock.c_str(), 0755), 0); },
         strerror(EISDIR)},
        {"a link to a file", [&](const std::string &lock) { ASSERT_EQ(symlink(outside.c_str(), lock.c_str()), 0); },
         strerror(ELOOP)},
        {"a dangling link",
         [&](const std::string &lock) { ASSERT_EQ(symlink((outside + "-none").c_str(), lock.c_str()), 0); },
         strerror(ELOOP)},
        {"a link to the null device",
         [](const std::string &lock) { ASSERT_EQ(symlink("/dev/null", lock.c_str()), 0); }, strerror(ELOOP)},
        {"a FIFO", [](const std::string &lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); },
         "not a regular file"},
        {"a socket",
         [](const std::string &lock) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(fd, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(lock.size(), sizeof address.sun_path);
             memcpy(address.sun_path, lock.c_str(), lock.size() + 1);
             EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
             close(fd);
         },
         strerror(ENXIO)},
    };
    fill_world();
    std::string log;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string here = dir + "/" + std::to_string(&c - cases);
        ASSERT_EQ(mkdir(here.c_str(), 0755), 0);
        const std::string saved = here + "/orbitshard-state.dat";
        const std::string lock = saved + ".lock";
        c.plant(lock);
        const auto planted = std::filesystem::symlink_status(lock).type();
        write_file(saved, text_bytes("the previous saved game"));
        testing::internal::CaptureStderr();
        score = 5000;
        save_saved_game(saved.c_str());
        EXPECT_EQ(le32_at(read_file(saved), 39), 5000);
        score = 6000;
        save_saved_game(saved.c_str());
        const std::string note = "Saving the game without its lock: " + lock + ": " + c.reason + "\n";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), note);
        log += note;
        EXPECT_EQ(std::filesystem::symlink_status(lock).type(), planted);
        EXPECT_EQ(read_file(saved).size(), 1827u);
        EXPECT_EQ(le32_at(read_file(saved), 39), 6000) << "the second save too";
        EXPECT_EQ(leftovers(here), std::vector<std::string>{});
    }
    EXPECT_EQ(read_file(outside), text_bytes("not the game's"));
    EXPECT_FALSE(std::filesystem::exists(outside + "-none"));
    EXPECT_EQ(log_text(), log);
}

// Another copy that holds the lock and does not let go (stopped in its save, or stuck in a
// failing disk's sync) delays a save by about a second, then the save goes on without it, said
// once; when the lock is free again it is taken again in silence.
TEST_F(SavedGameTest, ALockHeldForEverDelaysASaveByAboutASecond)
{
    const std::string lock = path + ".lock";
    const int holder = open(lock.c_str(), O_RDONLY | O_CREAT, 0644);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    fill_world();
    const std::string note = "Saving the game without its lock: " + lock + ": held by another copy of the game\n";
    testing::internal::CaptureStderr();
    for (int save = 0; save < 2; save++) {
        SCOPED_TRACE(save);
        score = 1000 + save;
        const auto start = std::chrono::steady_clock::now();
        save_saved_game(path.c_str());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        printf("a save against a held lock took %.2f s\n", seconds);
        EXPECT_GE(seconds, 0.9) << "the lock is tried for about a second";
        EXPECT_LT(seconds, 5.0);
        EXPECT_EQ(le32_at(read_file(path), 39), score);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), note);

    ASSERT_EQ(flock(holder, LOCK_UN), 0);
    testing::internal::CaptureStderr();
    save_saved_game(path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the lock is taken again";
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    testing::internal::CaptureStderr();
    save_saved_game(path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), note) << "held again, said again";
    close(holder);
    EXPECT_EQ(log_text(), note + note);
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

} // namespace
