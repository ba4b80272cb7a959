// plain_line.h -- the line drawn the plain way, every pixel mapped with SDL_MapRGB and stored
// one by one: the yardstick the game's line routine is timed against.
#ifndef ORBITSHARD_BENCH_PLAIN_LINE_H
#define ORBITSHARD_BENCH_PLAIN_LINE_H

#include <cstdint>

#include "gfx/gfx.h"

void plain_draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Colour colour);

// Draws a fixed set of lines, with the game's line and with plain_draw_line, into two surfaces
// of the current screen's format and compares them after every line; false, with the first
// differing line on stderr, unless every picture is the same.
bool plain_line_matches_game_line();

#endif
