// icons.h -- the game's icons: the ship as a scalable picture, as a 32x32 window icon, and as the
// page's square icons for a phone's home screen.
#ifndef ORBITSHARD_MEDIA_ICONS_H
#define ORBITSHARD_MEDIA_ICONS_H

#include <string>

#include "bmp_writer.h"

namespace media {

constexpr int WINDOW_ICON_SIZE = 32;
constexpr int APP_ICON_SIZES[] = {192, 512};

// SVG text: the ship's outline on a dark rounded tile.
std::string icon_svg();
// The ship on pure black, which the window icon treats as transparent.
Image window_icon();
// The scalable picture's tile and ship, `size` pixels square, the tile to the edges (a launcher
// cuts its own shape) and the ship inside the middle four fifths that every such shape keeps.
Image app_icon(int size);

} // namespace media

#endif
