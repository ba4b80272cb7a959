// wav_writer.h -- RIFF WAVE files of 16-bit PCM, mono.
#ifndef ORBITSHARD_MEDIA_WAV_WRITER_H
#define ORBITSHARD_MEDIA_WAV_WRITER_H

#include "byte_writer.h"
#include "synth.h"

namespace media {

Bytes wav_file(const Pcm16 &samples, int rate);

} // namespace media

#endif
