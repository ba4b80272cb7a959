// environment.cpp -- SDL's dummy drivers and the sanitizers' options for the test programs and
// the games they start, and the scoped change of one variable.
#include "environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

extern char **environ;

#ifndef ORBITSHARD_SANITIZE
#define ORBITSHARD_SANITIZE 0
#endif

namespace {

#if ORBITSHARD_SANITIZE
// Any report ends its process with SIGABRT (abort_on_error), which no whole-program test can take
// for the game's own exit status 1, and every test program and every game it starts fails on it.
// -fno-sanitize-recover=all already makes each UBSan finding fatal.
//
// LeakSanitizer runs at every exit. The media the game never frees stay reachable through its
// globals; the one leak found in a library, SDL_mixer's for a refused module, is suppressed by its
// function's frame in lsan.supp. Frames of SDL and SDL_mixer have no frame pointers, so the stacks
// of allocations are taken by the full unwinder (fast_unwind_on_malloc=0): only then do they reach
// the library's function, and the game's own frames, past SDL's. The games the tests start are
// preloaded with a library of their own, hence verify_asan_link_order=0.
const char ASAN_DEFAULTS[] = "abort_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:"
                             "check_initialization_order=1:strict_init_order=1:"
                             "verify_asan_link_order=0";
const char LSAN_DEFAULTS[] =
    "suppressions=" ORBITSHARD_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
const char UBSAN_DEFAULTS[] = "abort_on_error=1:halt_on_error=1:print_stacktrace=1";

// The runtime reads its defaults, then the variable over them; a started game gets the same.
void pass_on_defaults(const char *name, const char *defaults)
{
    const char *earlier = getenv(name);
    std::string options = defaults;
    if (earlier != nullptr && *earlier != '\0') {
        options += std::string(":") + earlier;
    }
    setenv(name, options.c_str(), 1);
}
#endif

} // namespace

#if ORBITSHARD_SANITIZE
// The runtimes ask for these before main runs, too early for the environment to be set.
extern "C" const char *__asan_default_options() { return ASAN_DEFAULTS; }
extern "C" const char *__lsan_default_options() { return LSAN_DEFAULTS; }
extern "C" const char *__ubsan_default_options() { return UBSAN_DEFAULTS; }
#endif

void enter_test_environment()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
#if ORBITSHARD_SANITIZE
    pass_on_defaults("ASAN_OPTIONS", ASAN_DEFAULTS);
    pass_on_defaults("LSAN_OPTIONS", LSAN_DEFAULTS);
    pass_on_defaults("UBSAN_OPTIONS", UBSAN_DEFAULTS);
#endif
}

ScopedEnv::ScopedEnv(const char *name, const char *value) : name_(name)
{
    const char *earlier = getenv(name);
    if (earlier != nullptr) {
        previous_ = earlier;
    }
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv()
{
    if (previous_) {
        setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

ProcessState ProcessState::now()
{
    ProcessState state;
    for (char **variable = environ; *variable != nullptr; variable++) {
        state.variables.emplace_back(*variable);
    }
    std::sort(state.variables.begin(), state.variables.end());
    std::error_code ignored;
    state.directory = std::filesystem::current_path(ignored).string();
    state.mask = umask(0);
    umask(state.mask);
    return state;
}

std::string ProcessState::changes_since(const ProcessState &earlier) const
{
    std::string text;
    std::vector<std::string> gone, added;
    std::set_difference(earlier.variables.begin(), earlier.variables.end(), variables.begin(),
                        variables.end(), std::back_inserter(gone));
    std::set_difference(variables.begin(), variables.end(), earlier.variables.begin(),
                        earlier.variables.end(), std::back_inserter(added));
    for (const std::string &variable : gone) {
        text += "  was " + variable + "\n";
    }
    for (const std::string &variable : added) {
        text += "  now " + variable + "\n";
    }
    if (directory != earlier.directory) {
        text += "  in " + directory + ", was in " + earlier.directory + "\n";
    }
    if (mask != earlier.mask) {
        char masks[32];
        snprintf(masks, sizeof masks, "  umask %03o, was %03o\n", static_cast<unsigned>(mask),
                 static_cast<unsigned>(earlier.mask));
        text += masks;
    }
    return text;
}

void ProcessState::restore() const
{
    for (const std::string &variable : ProcessState::now().variables) {
        unsetenv(variable.substr(0, variable.find('=')).c_str());
    }
    for (const std::string &variable : variables) {
        const size_t equals = variable.find('=');
        setenv(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1, 1);
    }
    std::error_code ignored;
    std::filesystem::current_path(directory, ignored);
    umask(mask);
}
