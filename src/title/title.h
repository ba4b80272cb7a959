// title.h -- the animated title screen.
#ifndef ORBITSHARD_TITLE_H
#define ORBITSHARD_TITLE_H

// 1 when the user asked to quit, 0 when a game is to be played (resume_available then says
// whether to continue the stored game or start a new one).
int run_title_screen();

#endif
