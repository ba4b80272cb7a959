// fuzz_load_saved_game.cpp -- libFuzzer target for the saved-game loader alone: any bytes as
// "orbitshard-state.dat", loaded into a cleared world, every value checked against its range,
// saved, loaded again and compared. No frame is played, so it runs thousands of times as often
// as fuzz_saved_game and spends them all on the loader.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/saved_game.h"
#include "base/screen_size.h"
#include "base/trig.h"
#include "harness.h"
#include "loaded_world.h"
#include "platform/log.h"
#include "world/world.h"

namespace {

using loaded_world::require;

// The file's layout, written out here on its own so that a loader reading the wrong offsets
// cannot agree with itself.
const char GOOD_START[] = "Orbitshard State File\n2001.12.01e\n";
constexpr size_t FILE_SIZE = 1827;
constexpr size_t BYTES_OFFSET = 34;
constexpr size_t WORDS_OFFSET = 39;
constexpr size_t SHOTS_OFFSET = 67;
constexpr size_t ROCKS_OFFSET = 127;
constexpr size_t SPARKS_OFFSET = 1327;
constexpr size_t SHOT_SIZE = 20;
constexpr size_t ROCK_SIZE = 80;
constexpr size_t SPARK_SIZE = 20;

std::string state_path;
std::string resave_path;

int32_t le32(const uint8_t *in)
{
    const uint32_t bits = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                          static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
    int32_t value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// A stored value the game could have left is loaded as it stands: the loader may only change
// what lies outside `low`..`high`.
void kept(int32_t stored, int32_t loaded, int32_t low, int32_t high, const char *what)
{
    if (stored >= low && stored <= high && loaded != stored) {
        loaded_world::broken(std::string("an in-range value was changed on loading: ") + what);
    }
}

void kept_verbatim(int32_t stored, int32_t loaded, const char *what)
{
    kept(stored, loaded, INT32_MIN, INT32_MAX, what);
}

// Shots and sparks share their layout: life, x, y, vx, vy.
template <typename Record>
void check_moving_kept(const uint8_t *in, const Record &loaded, bool in_use, int32_t life_min,
                       int32_t life_max, const char *what)
{
    const int32_t life = le32(in);
    if (!in_use) {
        kept_verbatim(life, loaded.life, what);
        kept_verbatim(le32(in + 4), loaded.x, what);
        kept_verbatim(le32(in + 8), loaded.y, what);
        kept_verbatim(le32(in + 12), loaded.vx, what);
        kept_verbatim(le32(in + 16), loaded.vy, what);
        return;
    }
    kept(life, loaded.life, life_min, life_max, what);
    kept(le32(in + 4), loaded.x, 0, SCREEN_WIDTH - 1, what);
    kept(le32(in + 8), loaded.y, 0, SCREEN_HEIGHT - 1, what);
    kept(le32(in + 12), loaded.vx, -SPEED_MAX, SPEED_MAX, what);
    kept(le32(in + 16), loaded.vy, -SPEED_MAX, SPEED_MAX, what);
}

// For a complete file of the right version: every value already in range survives the load, and
// free slots keep their stale fields exactly.
void check_in_range_values_kept(const uint8_t *file)
{
    using namespace loaded_world;
    const uint8_t *bytes = file + BYTES_OFFSET;
    kept(bytes[0], resume_available, 0, 1, "resume_available");
    kept(bytes[1], lives, 0, 255, "lives");
    kept(bytes[2], level, 0, 255, "level");
    kept(bytes[3], ship_active, 0, 1, "ship_active");
    kept(bytes[4], respawn_timer, 0, GAME_OVER_FRAMES, "respawn_timer");
    const uint8_t *words = file + WORDS_OFFSET;
    kept(le32(words), score, 0, SCORE_MAX, "score");
    kept(le32(words + 4), high_score, 0, SCORE_MAX, "high_score");
    kept(le32(words + 8), ship_x, 0, SHIP_SPAN_X - 1, "ship_x");
    kept(le32(words + 12), ship_y, 0, SHIP_SPAN_Y - 1, "ship_y");
    kept(le32(words + 16), ship_vx, -SPEED_MAX, SPEED_MAX, "ship_vx");
    kept(le32(words + 20), ship_vy, -SPEED_MAX, SPEED_MAX, "ship_vy");
    kept(le32(words + 24), ship_heading, 0, FULL_TURN - 1, "ship_heading");

    for (int i = 0; i < SHOT_SLOTS; i++) {
        const uint8_t *in = file + SHOTS_OFFSET + SHOT_SIZE * i;
        check_moving_kept(in, shots[i], le32(in) >= 0, 0, SHOT_LIFE, "a shot");
    }
    for (int i = 0; i < SPARK_SLOTS; i++) {
        const uint8_t *in = file + SPARKS_OFFSET + SPARK_SIZE * i;
        check_moving_kept(in, sparks[i], le32(in) > 0, 1, SPARK_LIFE, "a spark");
    }
    for (int i = 0; i < ROCK_SLOTS; i++) {
        const uint8_t *in = file + ROCKS_OFFSET + ROCK_SIZE * i;
        const Rock &rock = rocks[i];
        const bool in_use = le32(in) != 0;
        const auto field = [&](size_t offset, int32_t loaded, int32_t low, int32_t high) {
            if (in_use) {
                kept(le32(in + offset), loaded, low, high, "a rock");
            } else {
                kept_verbatim(le32(in + offset), loaded, "a free rock slot");
            }
        };
        field(0, rock.active, 1, 1);
        field(4, rock.size, 1, ROCK_SIZE_MAX);
        field(8, rock.x, 0, SCREEN_WIDTH - 1);
        field(12, rock.y, 0, SCREEN_HEIGHT - 1);
        field(16, rock.vx, -SPEED_MAX, SPEED_MAX);
        field(20, rock.vy, -SPEED_MAX, SPEED_MAX);
        field(24, rock.heading, 0, FULL_TURN - 1);
        field(28, rock.spin, ROCK_SPIN_MIN, loaded_world::SPIN_MAX);
        for (int k = 0; k < OUTLINE_POINTS; k++) {
            const size_t offset = 32 + 8 * static_cast<size_t>(k);
            field(offset, rock.outline[k].inset, 0, loaded_world::INSET_MAX);
            field(offset + 4, rock.outline[k].angle, VERTEX_SPACING * k,
                  VERTEX_SPACING * k + loaded_world::VERTEX_OFFSET_MAX);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    state_path = loaded_world::scratch_file("orbitshard-state.dat");
    resave_path = loaded_world::scratch_file("resaved.dat");
    log_stream = fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *file = fopen(state_path.c_str(), "wb");
    require(file != nullptr && fwrite(data, 1, size, file) == size && fclose(file) == 0,
            "cannot write the saved game");
    clear_world();

    load_saved_game(state_path.c_str());
    loaded_world::check_ranges();
    if (size >= FILE_SIZE && memcmp(data, GOOD_START, sizeof GOOD_START - 1) == 0) {
        check_in_range_values_kept(data);
    }
    loaded_world::check_round_trip(resave_path);
    return 0;
}
