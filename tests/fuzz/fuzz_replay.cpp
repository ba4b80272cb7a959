// fuzz_replay.cpp -- libFuzzer target for the replays: any bytes as a replay file, read and
// played by --verify's own path (at most FRAME_LIMIT frames, so that every input ends soon). It
// must end with one of its three statuses and one line said, and a world it played must stay
// within the ranges no value may leave.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/replay.h"
#include "harness.h"
#include "loaded_world.h"
#include "platform/log.h"
#include "world/world.h"
#include "world_invariants.h"

namespace {

using loaded_world::require;

// Ten seconds of play: past the first digest, yet a few hundred inputs a second.
constexpr unsigned long FRAME_LIMIT = 500;

std::string replay_path;

// One line, ending in its line feed, and nothing after it.
bool one_line(const char *text, size_t size)
{
    return size > 0 && text[size - 1] == '\n' && memchr(text, '\n', size) == text + size - 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    replay_path = loaded_world::scratch_file("fuzzed.replay");
    log_stream = fopen("/dev/null", "w");
    // One screen for every input, as SDL's start and end each time would cost more than a check.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    harness::open_screen(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *file = fopen(replay_path.c_str(), "wb");
    require(file != nullptr && fwrite(data, 1, size, file) == size && fclose(file) == 0,
            "cannot write the replay");
    clear_world();

    char *out_text = nullptr;
    char *err_text = nullptr;
    size_t out_size = 0;
    size_t err_size = 0;
    FILE *out = open_memstream(&out_text, &out_size);
    FILE *err = open_memstream(&err_text, &err_size);
    const VerifyStatus status = verify_replay(replay_path.c_str(), out, err, FRAME_LIMIT);
    fclose(out);
    fclose(err);
    require(status == REPLAY_AS_CLAIMED || status == REPLAY_DIFFERS || status == REPLAY_UNREADABLE,
            "--verify ended with a status of its own");
    if (status == REPLAY_UNREADABLE) {
        require(out_size == 0 && one_line(err_text, err_size), "a refusal is not one line");
    } else {
        require(err_size == 0 && one_line(out_text, out_size), "a verdict is not one line");
        const std::string wild =
            world_invariants::out_of_range(take_world(), world_invariants::Ranges::ANY);
        if (!wild.empty()) {
            loaded_world::broken("a replayed world left its ranges: " + wild);
        }
    }
    free(out_text);
    free(err_text);
    return 0;
}
