// score.cpp -- "Decision": an urgent A-minor loop at 150 beats per minute. An intro of
// arpeggio and pad, two verses over Am-F-G-E, a lift over Dm-Am-Bb-E, a break that builds,
// a climax and a finale that leads back to the top.
#include "score.h"

namespace media {

// Holds the whole piece as constant tables, with nothing to run. Step strings are the smallest
// unit, a Section picks one per part and bar, and SONG_ORDER lines up the sections. Sections refer
// to strings by pointer, so an edit to one string is heard in every bar that names it. A
// character's place in its string is its time, so bar strings must keep exactly sixteen steps.
const int SONG_SPEED = 6;
// Speed and tempo work together: 150 * 2 / 5 is 60 ticks a second, and 6 ticks a row makes 10 rows
// a second, so a four-row beat lasts 0.4 s, or 150 to the minute. Another speed would change the
// real beat rate.
const int SONG_TEMPO = 150;

namespace {

// The intervals are added to the root modulo 12: 9 + 3 gives 0 (C) and 9 + 7 gives 4 (E). Minor
// chords have a third of 3, major ones 4.
const Chord A_MINOR = {"Am", 9, 3, 7};
const Chord D_MINOR = {"Dm", 2, 3, 7};
const Chord F_MAJOR = {"F", 5, 4, 7};
const Chord G_MAJOR = {"G", 7, 4, 7};
// The major third is 4 + 4 = 8, G sharp, which the melodies also use in their E bars; a minor
// third here would clash with them.
const Chord E_MAJOR = {"E", 4, 4, 7};
// The melodies spell this root with a sharp, as A#5.
const Chord B_FLAT_MAJOR = {"Bb", 10, 4, 7};

// --- Drums.
const char KICK_FOUR[] = "x---x---x---x---";
// Beats fall on steps 0, 4, 8 and 12; the extra hit on step 14 leads into the next bar.
const char KICK_DRIVE[] = "x---x---x---x-x-";
// Used in the closing bar of a section, where the added hits push towards the next one.
const char KICK_PUSH[] = "x---x---x-x-x-xx";
const char KICK_HALF[] = "x-------x-------";
const char SNARE_BACKBEAT[] = "----x-------x---";
const char SNARE_GHOSTS[] = "----x--o----x-o-";
const char SNARE_FILL[] = "----x-------x-57";
const char SNARE_ROLL[] = "----x---x-x-4679";
// Hits come every second step up to step 12, then on each step, so the roll grows denser as well
// as louder.
const char SNARE_BUILD[] = "1-2-3-4-5-5-6789";
const char HATS_EIGHTHS[] = "x-o-x-o-x-o-x-o-";
const char HATS_SIXTEENTHS[] = "xoxoxoxoxoxoxoxo";
const char HATS_OPEN[] = "xoOoxoOoxoOoxoOo";
const char HATS_CRASH[] = "CoxoxoxoxoxoxoOo";
// Matches HATS_OPEN except for the crash on step 0.
const char HATS_CRASH_OPEN[] = "CoOoxoOoxoOoxoOo";
const char HATS_SOFT[] = "o-o-o-o-o-o-o-o-";

// --- Bass.
const char BASS_PULSE[] = "R-.-R-.-R-.-R-.-";
// The octave lands on steps 4 and 12, together with the backbeat snare. The closing fifth is E
// over A minor.
const char BASS_GALLOP[] = "R-RRO-RRR-RRO-RF";
const char BASS_OCTAVES[] = "R-O-R-O-R-O-RFO-";
const char BASS_HOLD[] = "R---------------";
const char BASS_CLIMB[] = "R---R---R-R-O-O-";

// --- Arpeggios.
const char ARP_RISE[] = "0123432101234321";
// Over A minor, tones 0 to 5 are A, C, E, A, C, E, so 0243 plays A, E, high C, high A.
const char ARP_PULSE[] = "0243024302430243";
const char ARP_WIDE[] = "0-2-4-5-3-4-2-1-";

// --- Melodies, a bar to a line.
const char *const VERSE_A_MELODY[] = {
    "A-4 --- C-5 --- E-5 --- --- A-5 --- --- G-5 --- E-5 --- --- ---",
    "F-5 --- --- --- E-5 --- C-5 --- A-4 --- --- --- C-5 --- D-5 ---",
    "D-5 --- --- B-4 --- --- G-4 --- B-4 --- D-5 --- G-5 --- F-5 ---",
    "E-5 --- --- --- --- --- G#4 --- B-4 --- E-5 --- --- --- ^^^ ---",
};
// Each token takes three characters and a space, so step 12 begins at column 48. In the last bar
// the stop falls there and leaves a beat of rest.
const char *const VERSE_B_MELODY[] = {
    "A-5 --- --- G-5 --- --- E-5 --- C-5 --- E-5 --- A-5 --- B-5 ---",
    "C-6 --- --- --- --- --- A-5 --- F-5 --- --- --- A-5 --- C-6 ---",
    "B-5 --- --- --- G-5 --- D-5 --- G-5 --- B-5 --- D-6 --- B-5 ---",
    "B-5 --- --- --- G#5 --- --- --- E-5 --- --- --- ^^^ --- --- ---",
};
const char *const LIFT_A_MELODY[] = {
    "D-5 --- F-5 --- A-5 --- --- --- --- --- F-5 --- A-5 --- D-6 ---",
    "C-6 --- --- --- --- --- B-5 --- A-5 --- --- --- E-5 --- --- ---",
    "F-5 --- --- D-5 --- --- F-5 --- A#5 --- --- --- A-5 --- F-5 ---",
    "G#5 --- --- --- B-5 --- --- --- E-6 --- --- --- --- --- ^^^ ---",
};
// The final G#5 stops on step 12, just where the numbered hits of SNARE_ROLL begin in LIFT_B.
const char *const LIFT_B_MELODY[] = {
    "F-5 --- --- --- E-5 --- D-5 --- A-4 --- --- --- D-5 --- F-5 ---",
    "E-5 --- --- --- --- --- C-5 --- A-4 --- --- --- C-5 --- E-5 ---",
    "D-5 --- --- --- F-5 --- --- --- A#5 --- --- --- A-5 --- G-5 ---",
    "G#5 --- --- --- --- --- --- --- --- --- --- --- ^^^ --- --- ---",
};
// Silent bars still need their nullptr entries, because Section holds a bare pointer with no
// length and expects four lines.
const char *const BREAK_RISE_MELODY[] = {
    nullptr,
    nullptr,
    "A-4 --- --- --- C-5 --- --- --- E-5 --- --- --- A-5 --- --- ---",
    "G#5 --- --- --- B-5 --- --- --- D-6 --- --- --- E-6 --- --- ---",
};
// There is no stop at the end: the last B-5 runs on into the A-5 that opens VERSE_B, the next
// section played.
const char *const CLIMAX_MELODY[] = {
    "A-5 --- A-5 --- C-6 --- A-5 --- E-6 --- --- --- D-6 --- C-6 ---",
    "C-6 --- --- --- A-5 --- --- --- F-5 --- A-5 --- C-6 --- A-5 ---",
    "B-5 --- --- --- D-6 --- --- --- B-5 --- G-5 --- D-5 --- G-5 ---",
    "G#5 --- B-5 --- E-6 --- --- --- --- --- D-6 --- C-6 --- B-5 ---",
};
// The closing stop matters because INTRO follows on the repeat and has no melody of its own to end
// the note.
const char *const FINALE_MELODY[] = {
    "A-5 --- --- --- F-5 --- --- --- D-6 --- --- --- C-6 --- A-5 ---",
    "C-6 --- --- --- E-6 --- --- --- --- --- --- --- C-6 --- B-5 ---",
    "A#5 --- --- --- D-6 --- --- --- F-6 --- --- --- D-6 --- A#5 ---",
    "B-5 --- --- --- --- --- --- --- G#5 --- --- --- E-5 --- ^^^ ---",
};

// Parts enter in turn: arpeggio alone, then pad, then kick, hats and bass, then snare. Fields are
// filled by position, and several share a type, so swapped rows would still compile.
const Section INTRO = {
    "intro",
    {&A_MINOR, &F_MAJOR, &G_MAJOR, &E_MAJOR},
    {nullptr, nullptr, KICK_FOUR, KICK_FOUR},       // kick
    {nullptr, nullptr, nullptr, SNARE_BUILD},       // snare
    {nullptr, nullptr, HATS_EIGHTHS, HATS_EIGHTHS}, // hats
    {nullptr, nullptr, BASS_PULSE, BASS_CLIMB},     // bass
    {ARP_RISE, ARP_RISE, ARP_RISE, ARP_RISE},       // arpeggio
    {false, true, true, true},                      // pad
    nullptr,                                        // melody
};

const Section VERSE_A = {
    "verse a",
    {&A_MINOR, &F_MAJOR, &G_MAJOR, &E_MAJOR},
    {KICK_FOUR, KICK_FOUR, KICK_FOUR, KICK_FOUR},
    {SNARE_BACKBEAT, SNARE_BACKBEAT, SNARE_BACKBEAT, SNARE_GHOSTS},
    {HATS_CRASH, HATS_SIXTEENTHS, HATS_SIXTEENTHS, HATS_SIXTEENTHS},
    {BASS_GALLOP, BASS_GALLOP, BASS_GALLOP, BASS_GALLOP},
    {ARP_RISE, ARP_RISE, ARP_RISE, ARP_RISE},
    {true, true, true, true},
    VERSE_A_MELODY,
};

// Played twice, after VERSE_A and after CLIMAX, so a change here has to suit both places.
const Section VERSE_B = {
    "verse b",
    {&A_MINOR, &F_MAJOR, &G_MAJOR, &E_MAJOR},
    {KICK_FOUR, KICK_FOUR, KICK_FOUR, KICK_PUSH},
    {SNARE_BACKBEAT, SNARE_BACKBEAT, SNARE_BACKBEAT, SNARE_FILL},
    {HATS_SIXTEENTHS, HATS_SIXTEENTHS, HATS_SIXTEENTHS, HATS_SIXTEENTHS},
    {BASS_GALLOP, BASS_GALLOP, BASS_GALLOP, BASS_GALLOP},
    {ARP_RISE, ARP_RISE, ARP_RISE, ARP_RISE},
    {true, true, true, true},
    VERSE_B_MELODY,
};

const Section LIFT_A = {
    "lift a",
    {&D_MINOR, &A_MINOR, &B_FLAT_MAJOR, &E_MAJOR},
    {KICK_DRIVE, KICK_DRIVE, KICK_DRIVE, KICK_DRIVE},
    {SNARE_BACKBEAT, SNARE_BACKBEAT, SNARE_BACKBEAT, SNARE_GHOSTS},
    {HATS_CRASH_OPEN, HATS_OPEN, HATS_OPEN, HATS_OPEN},
    {BASS_OCTAVES, BASS_OCTAVES, BASS_OCTAVES, BASS_OCTAVES},
    {ARP_PULSE, ARP_PULSE, ARP_PULSE, ARP_PULSE},
    {true, true, true, true},
    LIFT_A_MELODY,
};

// Repeats the harmony of LIFT_A without the opening crash and saves the heavier kick and snare for
// its last bar.
const Section LIFT_B = {
    "lift b",
    {&D_MINOR, &A_MINOR, &B_FLAT_MAJOR, &E_MAJOR},
    {KICK_DRIVE, KICK_DRIVE, KICK_DRIVE, KICK_PUSH},
    {SNARE_BACKBEAT, SNARE_BACKBEAT, SNARE_BACKBEAT, SNARE_ROLL},
    {HATS_OPEN, HATS_OPEN, HATS_OPEN, HATS_OPEN},
    {BASS_OCTAVES, BASS_OCTAVES, BASS_OCTAVES, BASS_OCTAVES},
    {ARP_PULSE, ARP_PULSE, ARP_PULSE, ARP_PULSE},
    {true, true, true, true},
    LIFT_B_MELODY,
};

// Starts on F and G, so A minor arrives in the third bar, together with the melody, the bass pulse
// and the rising arpeggio.
const Section BREAK = {
    "break",
    {&F_MAJOR, &G_MAJOR, &A_MINOR, &E_MAJOR},
    {KICK_HALF, KICK_HALF, KICK_HALF, KICK_FOUR},
    {nullptr, nullptr, nullptr, SNARE_BUILD},
    {HATS_SOFT, HATS_SOFT, HATS_EIGHTHS, HATS_EIGHTHS},
    {BASS_HOLD, BASS_HOLD, BASS_PULSE, BASS_CLIMB},
    {ARP_WIDE, ARP_WIDE, ARP_RISE, ARP_RISE},
    {true, true, true, true},
    BREAK_RISE_MELODY,
};

const Section CLIMAX = {
    "climax",
    {&A_MINOR, &F_MAJOR, &G_MAJOR, &E_MAJOR},
    {KICK_FOUR, KICK_FOUR, KICK_FOUR, KICK_PUSH},
    {SNARE_BACKBEAT, SNARE_BACKBEAT, SNARE_BACKBEAT, SNARE_FILL},
    {HATS_CRASH_OPEN, HATS_OPEN, HATS_OPEN, HATS_OPEN},
    {BASS_GALLOP, BASS_GALLOP, BASS_GALLOP, BASS_GALLOP},
    {ARP_RISE, ARP_RISE, ARP_RISE, ARP_RISE},
    {true, true, true, true},
    CLIMAX_MELODY,
};

// The last bar returns to ARP_RISE, the figure INTRO opens with, and ends on E, which resolves to
// INTRO's A minor when the song repeats.
const Section FINALE = {
    "finale",
    {&D_MINOR, &A_MINOR, &B_FLAT_MAJOR, &E_MAJOR},
    {KICK_DRIVE, KICK_DRIVE, KICK_DRIVE, KICK_PUSH},
    {SNARE_BACKBEAT, SNARE_BACKBEAT, SNARE_BACKBEAT, SNARE_ROLL},
    {HATS_CRASH, HATS_SIXTEENTHS, HATS_SIXTEENTHS, HATS_SIXTEENTHS},
    {BASS_OCTAVES, BASS_OCTAVES, BASS_OCTAVES, BASS_CLIMB},
    {ARP_PULSE, ARP_PULSE, ARP_PULSE, ARP_RISE},
    {true, true, true, true},
    FINALE_MELODY,
};

} // namespace

// The extern declarations in score.h give these constants external linkage; a namespace-scope
// const is otherwise private to its own file.
const Section *const SONG_ORDER[] = {
    &INTRO, &VERSE_A, &VERSE_B, &LIFT_A, &LIFT_B, &BREAK, &CLIMAX, &VERSE_B, &FINALE,
};
// Has to be computed here, since the header declares the array without a bound and sizeof would
// not compile there.
const int SONG_ORDER_LENGTH = sizeof SONG_ORDER / sizeof SONG_ORDER[0];

} // namespace media
