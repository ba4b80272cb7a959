// score.h -- the music as data: chords, drum and bass patterns, arpeggio figures, melodies and
// the sections they make up, in the order the module plays them.
#ifndef ORBITSHARD_MEDIA_SCORE_H
#define ORBITSHARD_MEDIA_SCORE_H

namespace media {

constexpr int BARS_PER_SECTION = 4;
constexpr int STEPS_PER_BAR = 16;  // one row of the pattern is a sixteenth note

// A triad: its root as a pitch class (0 = C) and its third and fifth in semitones above it.
struct Chord {
    const char *name;
    int root;
    int third;
    int fifth;
};

// One bar of each part, written sixteen steps to the bar. A null part is silent.
//  drums:   'x' accent, 'o' ghost, '1'..'9' a rising roll, 'O' open hat, 'C' crash, '-' rest
//  bass:    'R' root, 'O' root an octave up, 'F' fifth, '-' hold, '.' stop
//  arpeggio: '0'..'5' the chord tones upwards over two octaves, '-' hold
//  melody:  sixteen notes such as "A-4" or "C#5", "---" to hold, "^^^" to stop
struct Bar {
    const Chord *chord;
    const char *kick;
    const char *snare;
    const char *hats;
    const char *bass;
    const char *arpeggio;
    bool pad;
    const char *melody;
};

struct Section {
    const char *name;
    Bar bars[BARS_PER_SECTION];
};

extern const int SONG_SPEED;           // ticks per row
extern const int SONG_TEMPO;           // beats per minute, four rows to the beat
extern const Section *const SONG_ORDER[];  // played in this order, then from the top again
extern const int SONG_ORDER_LENGTH;

} // namespace media

#endif
