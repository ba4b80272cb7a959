// frame_render.h -- the drawing of a play frame.
#ifndef ORBITSHARD_FRAME_RENDER_H
#define ORBITSHARD_FRAME_RENDER_H

// Everything of a play frame after the background blit: ship and flame, shots, rocks, sparks and
// the heads-up display. Drawing is part of the deterministic game, not only its picture: the
// flame (shade, then length), every shot's crosses (near ends, colour, far ends) and GAME OVER's
// colour each draw from rand() in that order, so a frame drawn or skipped changes every later
// draw; and the banner counts banner_timer down every second frame while it shows.
void draw_frame(int frame_counter, int thrust_held);

#endif
