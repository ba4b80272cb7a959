// platform_native.cpp -- the handheld's and the desktop's side of platform.h: a process that ends
// when asked to, and files that last by themselves.
#include "shell/platform.h"

void keep_saved_game(const char *)
{
}

bool quit_ends_program()
{
    return true;
}

void end_of_frame()
{
}
