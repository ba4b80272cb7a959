// loaded_world.cpp -- the checks of a loaded world shared by both saved-game fuzzers.
#include "loaded_world.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "world/world.h"
#include "world_invariants.h"

namespace loaded_world {

namespace {

// Stays empty until the first scratch_file call, which takes emptiness to mean that no directory
// has been made yet.
std::string scratch_dir;
std::vector<std::string> scratch_files;

void remove_scratch()
{
    // The files go first because rmdir removes only an empty directory. Results are ignored, so a
    // path that was never created does no harm.
    for (const std::string &path : scratch_files) {
        unlink(path.c_str());
        unlink((path + ".lock").c_str());
    }
    rmdir(scratch_dir.c_str());
}

} // namespace

void broken(const std::string &what)
{
    fprintf(stderr, "fuzz: %s\n", what.c_str());
    // abort runs no atexit handlers, so remove_scratch is skipped and the scratch files stay on
    // disk.
    abort();
}

void require(bool holds, const char *what)
{
    if (!holds) {
        broken(what);
    }
}

std::string scratch_file(const char *name)
{
    if (scratch_dir.empty()) {
        // Memory-backed where there is such a place: every input is written and read as a file.
        const char *tmp = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string dir_template = std::string(tmp) + "/orbitshard-fuzz-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable string of its own;
        // that string then becomes scratch_dir.
        if (mkdtemp(dir_template.data()) == nullptr) {
            broken("cannot make a directory for the saved game");
        }
        scratch_dir = dir_template;
        // Registered once, since this branch is not entered again after scratch_dir is set.
        atexit(remove_scratch);
    }
    scratch_files.push_back(scratch_dir + "/" + name);
    return scratch_files.back();
}

void check_ranges()
{
    const std::string problem =
        world_invariants::out_of_range(take_world(), world_invariants::Ranges::LOADED);
    if (!problem.empty()) {
        broken("a loaded world: " + problem);
    }
}

void check_round_trip(const std::string &path)
{
    require(world_invariants::survives_save_and_load(path),
            "a loaded world did not survive a save and a load");
}

} // namespace loaded_world
