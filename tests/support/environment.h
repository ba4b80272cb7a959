// environment.h -- the environment every test program runs in, and a test's own change of one
// variable for as long as it needs it.
#ifndef ORBITSHARD_TEST_ENVIRONMENT_H
#define ORBITSHARD_TEST_ENVIRONMENT_H

#include <optional>
#include <string>

// First thing in a test program's main: SDL's dummy drivers, and in a sanitized build the
// sanitizers' options for the programs it starts (its own come from the runtime's hooks).
void enter_test_environment();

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
