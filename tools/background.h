// background.h -- the game's backdrop: a banded gas giant with a great red spot, and stars.
#ifndef ORBITSHARD_MEDIA_BACKGROUND_H
#define ORBITSHARD_MEDIA_BACKGROUND_H

#include "bmp_writer.h"

namespace media {

constexpr int BACKGROUND_WIDTH = 320;
constexpr int BACKGROUND_HEIGHT = 240;

Image paint_background();

} // namespace media

#endif
