// score.h -- the music as data: chords, drum and bass patterns, arpeggio figures, melodies and
// the sections they make up, in the order the module plays them.
#ifndef ORBITSHARD_MEDIA_SCORE_H
#define ORBITSHARD_MEDIA_SCORE_H

namespace media {

constexpr int BARS_PER_SECTION = 4;
constexpr int STEPS_PER_BAR = 16; // one row of the pattern is a sixteenth note

// A triad: its root as a pitch class (0 = C) and its third and fifth in semitones above it.
struct Chord {
    const char *name;
    int root;
    int third;
    int fifth;
};

// A section is one pattern: four bars of each part, written like a score, a part to a line
// and a bar to a column. Each bar of a part has sixteen steps; a null bar is silent.
//  drums:    'x' accent, 'o' ghost, '1'..'9' a rising roll, 'O' open hat, 'C' crash, '-' rest
//  bass:     'R' root, 'O' root an octave up, 'F' fifth, '-' hold, '.' stop
//  arpeggio: '0'..'5' the chord tones upwards over two octaves, '-' hold
//  melody:   sixteen notes such as "A-4" or "C#5", "---" to hold, "^^^" to stop
struct Section {
    const char *name;
    const Chord *chords[BARS_PER_SECTION];
    const char *kick[BARS_PER_SECTION];
    const char *snare[BARS_PER_SECTION];
    const char *hats[BARS_PER_SECTION];
    const char *bass[BARS_PER_SECTION];
    const char *arpeggio[BARS_PER_SECTION];
    bool pad[BARS_PER_SECTION];
    const char *const *melody; // BARS_PER_SECTION lines, or null
};

extern const int SONG_SPEED;              // ticks per row
extern const int SONG_TEMPO;              // beats per minute, four rows to the beat
extern const Section *const SONG_ORDER[]; // played in this order, then from the top again
extern const int SONG_ORDER_LENGTH;

} // namespace media

#endif
