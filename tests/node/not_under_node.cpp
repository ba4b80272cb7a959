// not_under_node.cpp -- the table of tests that skip under node: those that start another
// process, and those that need what only a page gives the browser's SDL.
#include "not_under_node.h"

#include <fnmatch.h>

namespace {

struct NotUnderNode {
    const char *pattern; // shell-style, over "Suite.Test"
    const char *reason;
};

const NotUnderNode NOT_UNDER_NODE[] = {
    {"", ""},
};

} // namespace

const char *not_under_node(const char *name)
{
    for (const NotUnderNode &entry : NOT_UNDER_NODE) {
        if (entry.pattern[0] != '\0' && fnmatch(entry.pattern, name, 0) == 0) {
            return entry.reason;
        }
    }
    return nullptr;
}
