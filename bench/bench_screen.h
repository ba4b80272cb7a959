// bench_screen.h -- the 320x240 display surface the measurements draw into, with a background
// image in the same pixel format, as the game has them after start-up.
#ifndef ORBITSHARD_BENCH_SCREEN_H
#define ORBITSHARD_BENCH_SCREEN_H

// Sets `screen` to a 320x240 display surface of `bpp` bits (SDL's dummy video driver unless
// another one is chosen) and `background` to a patterned image in its format. A second call with
// the same depth keeps both; false, after a message on stderr, when SDL refuses.
bool open_bench_screen(int bpp);

#endif
