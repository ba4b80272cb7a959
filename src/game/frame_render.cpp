// frame_render.cpp -- PLACEHOLDER until the frame renderer lands: draws nothing.
#include "game/game.h"

void draw_frame(int, int) {}
