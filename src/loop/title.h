// title.h -- the animated title screen.
#ifndef ORBITSHARD_TITLE_H
#define ORBITSHARD_TITLE_H

#include <cstdint>

// 1 when the user asked to quit, 0 when a game is to be played (resume_available then says
// whether to continue the stored game or start a new one).
int run_title_screen();

// A letter of the title: its glyph's top-left corner and its velocity, in pixels (per frame).
struct TitleLetter {
    int32_t x, y;
    int32_t vx, vy;
};

// One frame of a letter flying toward its resting place (home_x, 100): it moves, steers, and
// settles there when it passes through the settling box while moving. True in the frame it
// settles; a settled letter stays put and is never counted again.
bool step_title_letter(TitleLetter &letter, int32_t home_x);

#endif
