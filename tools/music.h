// music.h -- the music module: the score arranged into S3M patterns over the instruments.
#ifndef ORBITSHARD_MEDIA_MUSIC_H
#define ORBITSHARD_MEDIA_MUSIC_H

#include "s3m_writer.h"

namespace media {

// Throws std::invalid_argument when a part of the score is malformed.
S3mModule make_music();

} // namespace media

#endif
