// png_writer.h -- 24-bit PNG pictures (the page's icons), compressed by the writer's own deflate.
#ifndef ORBITSHARD_MEDIA_PNG_WRITER_H
#define ORBITSHARD_MEDIA_PNG_WRITER_H

#include "bmp_writer.h"
#include "byte_writer.h"

namespace media {

Bytes png_file(const Image &image);

} // namespace media

#endif
