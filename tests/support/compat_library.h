// compat_library.h -- the tests that need the SDL 1.2 compatibility library over SDL 2, and why.
// Linked against classic SDL 1.2 they skip, each with its reason from this one table.
#ifndef ORBITSHARD_TEST_COMPAT_LIBRARY_H
#define ORBITSHARD_TEST_COMPAT_LIBRARY_H

// Whether the SDL linked at run time is classic SDL 1.2 rather than the compatibility library.
// Asked of the library once, on the first call: a test program calls it before any test runs.
bool linked_to_classic_sdl();

// Why test NAME (CTest's name: "Suite.Test", or "e2e.case") cannot run on classic SDL 1.2, or
// nullptr for a test that runs on either library.
const char *compat_library_only(const char *name);

#endif
