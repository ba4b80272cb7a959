// screen_lines.h -- inside the graphics layer only: a line in a pen's colour, on the screen or
// wrapped around it (lines.cpp).
#ifndef ORBITSHARD_GFX_SCREEN_LINES_H
#define ORBITSHARD_GFX_SCREEN_LINES_H

#include <cstdint>

#include "gfx/ink.h"

namespace gfx_internal {

// One line in the pen's colour, for a line whose ends are both known to be on the screen.
void draw_line_on_screen(Pen &pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The copies of draw_wrapped_line for a line with an end off the screen.
void draw_wrapped_copies(Pen &pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

inline bool on_screen(int32_t x, int32_t y)
{
    return static_cast<uint32_t>(x) <= static_cast<uint32_t>(LAST_COLUMN)
        && static_cast<uint32_t>(y) <= static_cast<uint32_t>(LAST_ROW);
}

// draw_wrapped_line with the pen's colour. The common case, a line on the screen, of which no
// copy can be, is tested where the line is drawn.
inline void draw_wrapped_line(Pen &pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (on_screen(x1, y1) && on_screen(x2, y2)) {
        draw_line_on_screen(pen, x1, y1, x2, y2);
    } else {
        draw_wrapped_copies(pen, x1, y1, x2, y2);
    }
}

} // namespace gfx_internal

#endif
