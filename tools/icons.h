// icons.h -- the desktop icons: the ship as a scalable picture and as a 32x32 window icon.
#ifndef ORBITSHARD_MEDIA_ICONS_H
#define ORBITSHARD_MEDIA_ICONS_H

#include <string>

#include "bmp_writer.h"

namespace media {

constexpr int WINDOW_ICON_SIZE = 32;

// SVG text: the ship's outline on a dark rounded tile.
std::string icon_svg();
// The ship on pure black, which the window icon treats as transparent.
Image window_icon();

} // namespace media

#endif
