// environment.h -- the environment every test program runs in, and a test's own change of one
// variable for as long as it needs it.
#ifndef ORBITSHARD_TEST_ENVIRONMENT_H
#define ORBITSHARD_TEST_ENVIRONMENT_H

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// First thing in a test program's main: SDL's dummy drivers, and in a sanitized build the
// sanitizers' options for the programs it starts (its own come from the runtime's hooks).
void enter_test_environment();

// What a test may change in its process and must put back: the environment's variables, the
// working directory and the file-mode mask.
struct ProcessState {
    std::vector<std::string> variables; // NAME=value, sorted
    std::string directory;
    mode_t mask = 0;

    static ProcessState now();
    // One line for each difference from `earlier`, "" when there is none.
    std::string changes_since(const ProcessState &earlier) const;
    // Puts this state back in the process.
    void restore() const;
};

// Sets `name` to `value` (or unsets it, for nullptr) until the end of the scope, then puts back
// what was there, unset included, so that no test sees another's change.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

#endif
