// libc_random.h -- the handheld's C library generator behind srand()/rand(), carried by the game
// where the platform's own C library draws other numbers (the browser), so that a seed means the
// same game everywhere.
#ifndef ORBITSHARD_LIBC_RANDOM_H
#define ORBITSHARD_LIBC_RANDOM_H

// As srand(seed): a seed of 0 counts as 1.
void libc_random_seed(unsigned int seed);
// As rand(): the next value, 0 to 2^31 - 1. Before any seed, as after a seed of 1.
int libc_random_next();

#endif
