// frame_render.h -- the drawing of a play frame.
#ifndef ORBITSHARD_FRAME_RENDER_H
#define ORBITSHARD_FRAME_RENDER_H

// Everything of a play frame after the background blit: ship and flame, shots, rocks, sparks and
// the heads-up display.
void draw_frame(int frame_counter, int thrust_held);

#endif
