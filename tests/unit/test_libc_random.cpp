// test_libc_random.cpp -- the generator the game carries draws what this machine's C library
// draws, for seeds across the whole unsigned range (SDL_GetTicks in a page is the date).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "platform/libc_random.h"

namespace {

constexpr int DRAWS = 1000;

#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
void expect_same_draws(unsigned int seed)
{
    // The game's rand() is this generator; the C library's own is random(), which its rand()
    // calls.
    srandom(seed);
    libc_random_seed(seed);
    for (int i = 0; i < DRAWS; i++) {
        const int expected = static_cast<int>(random());
        ASSERT_EQ(libc_random_next(), expected) << "seed " << seed << ", draw " << i;
    }
}
#endif

TEST(LibcRandom, DrawsAsTheCLibraryForEverySeed)
{
#if defined(__EMSCRIPTEN__) || defined(_WIN32)
    GTEST_SKIP() << "here the C library has another generator";
#else
    // 0 (taken as 1), the edges of the signed range, the largest seeds, and a spread between.
    const unsigned int edges[] = {0, 1, 2, 127773, 2147483646u, 2147483647u, 2147483648u,
                                  2147483649u, UINT_MAX - 1, UINT_MAX};
    for (unsigned int seed : edges) {
        expect_same_draws(seed);
    }
    for (uint64_t seed = 3; seed <= UINT_MAX; seed += 16777259) {
        expect_same_draws(static_cast<unsigned int>(seed));
    }
#endif
}

TEST(LibcRandom, AStateTakenGoesOnAsTheGeneratorWent)
{
    libc_random_seed(99);
    for (int i = 0; i < DRAWS / 3; i++) {
        libc_random_next();
    }
    const LibcRandomState taken = libc_random_state();
    int expected[DRAWS];
    for (int &value : expected) {
        value = libc_random_next();
    }
    libc_random_seed(5);
    libc_random_restore(taken);
    for (int i = 0; i < DRAWS; i++) {
        ASSERT_EQ(libc_random_next(), expected[i]) << "draw " << i;
    }
}

TEST(LibcRandom, AReseedStartsTheSequenceAgain)
{
    libc_random_seed(1234567);
    const int first = libc_random_next();
    for (int i = 0; i < DRAWS; i++) {
        libc_random_next();
    }
    libc_random_seed(1234567);
    EXPECT_EQ(libc_random_next(), first);
}

} // namespace
