// wav_writer.cpp -- a canonical 44-byte header ("RIFF", "fmt ", "data") before the samples.
#include "wav_writer.h"

namespace media {

namespace {

constexpr uint32_t FORMAT_PCM = 1;
constexpr uint32_t CHANNELS = 1;
constexpr uint32_t BITS_PER_SAMPLE = 16;
constexpr uint32_t BYTES_PER_FRAME = CHANNELS * BITS_PER_SAMPLE / 8;
constexpr uint32_t FMT_CHUNK_SIZE = 16;
// Bytes after the RIFF size field and before the samples: 4 + 8 + 16 + 8 = 36, the 44-byte header
// less its first 8.
constexpr uint32_t HEADER_AFTER_RIFF_SIZE = 4 + 8 + FMT_CHUNK_SIZE + 8; // "WAVE", fmt, data head

} // namespace

Bytes wav_file(const Pcm16 &samples, int rate)
{
    // Three samples give 6 bytes and a RIFF size of 42; the length is always even, so the chunk
    // needs no pad byte.
    const uint32_t data_size = static_cast<uint32_t>(samples.size()) * BYTES_PER_FRAME;
    Bytes out;
    put_text(out, "RIFF", 4);
    put_u32(out, HEADER_AFTER_RIFF_SIZE + data_size);
    put_text(out, "WAVE", 4);
    put_text(out, "fmt ", 4);
    put_u32(out, FMT_CHUNK_SIZE);
    put_u16(out, FORMAT_PCM);
    put_u16(out, CHANNELS);
    put_u32(out, static_cast<uint32_t>(rate));
    // Bytes per second: a rate of 8000 gives 16000.
    put_u32(out, static_cast<uint32_t>(rate) * BYTES_PER_FRAME);
    put_u16(out, BYTES_PER_FRAME);
    put_u16(out, BITS_PER_SAMPLE);
    put_text(out, "data", 4);
    put_u32(out, data_size);
    for (const int16_t sample : samples) {
        // The cast keeps the two's complement bits, so -1 goes out as 0xFFFF.
        put_u16(out, static_cast<uint16_t>(sample));
    }
    return out;
}

} // namespace media
