// s3m_writer.h -- a module in the S3M layout: header, sample instruments, packed patterns.
#ifndef ORBITSHARD_MEDIA_S3M_WRITER_H
#define ORBITSHARD_MEDIA_S3M_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "synth.h"

namespace media {

constexpr int S3M_ROWS = 64; // rows in every pattern
constexpr uint8_t S3M_NO_NOTE = 255;
constexpr uint8_t S3M_NOTE_OFF = 254;
constexpr int S3M_NO_VOLUME = -1;
constexpr int S3M_MAX_VOLUME = 64;
constexpr int S3M_MIDDLE_C = 60; // the MIDI note a sample sounds at its middle-C rate

// One channel of one row; the defaults say "nothing here".
struct S3mCell {
    uint8_t note = S3M_NO_NOTE; // octave in the high nibble, semitone in the low one
    uint8_t instrument = 0;     // 1-based; 0 keeps the channel's instrument
    int volume = S3M_NO_VOLUME; // 0 .. 64
    char command = 0;           // effect letter 'A' .. 'Z', or 0
    uint8_t info = 0;
};

// rows[row][channel]
struct S3mPattern {
    std::vector<std::vector<S3mCell>> rows;
    explicit S3mPattern(int channels)
        : rows(S3M_ROWS, std::vector<S3mCell>(static_cast<size_t>(channels)))
    {
    }
};

struct S3mSample {
    std::string name;      // shown by trackers, up to 27 characters
    std::string file_name; // up to 12 characters
    Pcm16 data;
    bool looped = false;
    uint32_t loop_start = 0;     // first looped sample
    uint32_t loop_end = 0;       // one past the last looped sample
    int volume = S3M_MAX_VOLUME; // default volume, 0 .. 64
    uint32_t middle_c_rate = 0;  // playback rate of middle C, in Hz
};

struct S3mModule {
    std::string title;             // up to 27 characters
    int speed = 6;                 // ticks per row
    int tempo = 125;               // the tick rate is tempo * 2 / 5 per second
    int global_volume = 64;        // 0 .. 64
    int master_volume = 48;        // 16 .. 127, the mixing amplification
    std::vector<int> channel_pans; // one per channel used: 0 (left) .. 15 (right)
    std::vector<uint8_t> orders;   // pattern numbers, in playing order
    std::vector<S3mSample> samples;
    std::vector<S3mPattern> patterns;
};

// S3M's note byte for a MIDI note number.
uint8_t s3m_note(int midi_note);

Bytes s3m_file(const S3mModule &module);

} // namespace media

#endif
