// music.cpp -- arranges the score: one pattern per section, a channel per part, voicings and
// accents as tables, the melody repeated as a quiet echo, and a jump back to the top at the end.
#include "music.h"

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "instruments.h"
#include "score.h"

namespace media {

namespace {

enum Channel {
    KICK_CHANNEL,
    SNARE_CHANNEL,
    HAT_CHANNEL,
    BASS_CHANNEL,
    ARPEGGIO_CHANNEL,
    LEAD_CHANNEL,
    ECHO_CHANNEL,
    PAD_LOW_CHANNEL,
    PAD_HIGH_CHANNEL,
    CHANNEL_COUNT,
};

// Stereo positions, 0 (left) .. 15 (right), in Channel order.
const int CHANNEL_PANS[CHANNEL_COUNT] = {7, 8, 10, 7, 4, 9, 13, 3, 12};

constexpr int SONG_GLOBAL_VOLUME = 64;
constexpr int SONG_MASTER_VOLUME = 48;
const char SONG_TITLE[] = "Decision";

// The lowest note of each part's register: a chord's root (or tone) is placed in the octave
// above it.
constexpr int BASS_REGISTER = 33;     // A1
constexpr int ARPEGGIO_REGISTER = 52; // E3
constexpr int PAD_REGISTER = 57;      // A3

constexpr int BASS_ACCENT_VOLUME = 44;
constexpr int BASS_VOLUME = 36;
constexpr int ARPEGGIO_ACCENT_VOLUME = 32;
constexpr int ARPEGGIO_VOLUME = 22;
constexpr int PAD_VOLUME = 18;
constexpr int LEAD_VOLUME = 42;
constexpr int ECHO_VOLUME = 15;
constexpr int ECHO_DELAY_ROWS = 3;    // a dotted eighth
constexpr int VIBRATO_AFTER_ROWS = 2; // a held note starts to waver after this many rows
// Fine vibrato: the wobble is in period steps, which widen with height, so a lead this high
// needs the fine variant to stay within a fraction of a semitone.
constexpr char VIBRATO_COMMAND = 'U';
constexpr uint8_t VIBRATO = 0x52; // speed 5, depth 2

struct DrumHit {
    char symbol;
    Instrument instrument;
    int volume;
};

const DrumHit KICK_HITS[] = {{'x', KICK, 50}, {'o', KICK, 30}};
const DrumHit SNARE_HITS[] = {{'x', SNARE, 64}, {'o', SNARE, 24}, {'1', SNARE, 16},
                              {'2', SNARE, 21}, {'3', SNARE, 26}, {'4', SNARE, 32},
                              {'5', SNARE, 38}, {'6', SNARE, 45}, {'7', SNARE, 52},
                              {'8', SNARE, 58}, {'9', SNARE, 64}};
const DrumHit HAT_HITS[] = {
    {'x', CLOSED_HAT, 40}, {'o', CLOSED_HAT, 22}, {'O', OPEN_HAT, 32}, {'C', CRASH, 46}};

const char *const NOTE_NAMES[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                  "F#", "G-", "G#", "A-", "A#", "B-"};

[[noreturn]] void malformed(const char *what, const std::string &text)
{
    throw std::invalid_argument(std::string("score: ") + what + ": \"" + text + "\"");
}

// A pitch class placed in the octave starting at `register_note`.
int placed(int pitch_class, int register_note)
{
    return register_note + ((pitch_class - register_note) % 12 + 12) % 12;
}

const char *steps_of(const char *part)
{
    if (part != nullptr && std::strlen(part) != STEPS_PER_BAR) {
        malformed("a bar needs sixteen steps", part);
    }
    return part;
}

S3mCell note_cell(int midi_note, Instrument instrument, int volume)
{
    S3mCell cell;
    cell.note = s3m_note(midi_note);
    cell.instrument = static_cast<uint8_t>(instrument);
    cell.volume = volume;
    return cell;
}

S3mCell stop_cell()
{
    S3mCell cell;
    cell.note = S3M_NOTE_OFF;
    return cell;
}

template <size_t N>
void write_drums(S3mPattern &pattern, int first_row, Channel channel, const char *part,
                 const DrumHit (&hits)[N])
{
    if (steps_of(part) == nullptr) {
        return;
    }
    for (int step = 0; step < STEPS_PER_BAR; step++) {
        if (part[step] == '-') {
            continue;
        }
        bool known = false;
        for (const DrumHit &hit : hits) {
            if (hit.symbol == part[step]) {
                pattern.rows[first_row + step][channel] =
                    note_cell(S3M_MIDDLE_C, hit.instrument, hit.volume);
                known = true;
            }
        }
        if (!known) {
            malformed("unknown drum", part);
        }
    }
}

void write_bass(S3mPattern &pattern, int first_row, const Chord &chord, const char *bass)
{
    const char *part = steps_of(bass);
    if (part == nullptr) {
        return;
    }
    const int root = placed(chord.root, BASS_REGISTER);
    for (int step = 0; step < STEPS_PER_BAR; step++) {
        const int volume = step % 8 == 0 ? BASS_ACCENT_VOLUME : BASS_VOLUME;
        S3mCell &cell = pattern.rows[first_row + step][BASS_CHANNEL];
        switch (part[step]) {
        case 'R':
            cell = note_cell(root, BASS, volume);
            break;
        case 'O':
            cell = note_cell(root + 12, BASS, volume);
            break;
        case 'F':
            cell = note_cell(root + chord.fifth, BASS, volume);
            break;
        case '.':
            cell = stop_cell();
            break;
        case '-':
            break;
        default:
            malformed("unknown bass step", part);
        }
    }
}

void write_arpeggio(S3mPattern &pattern, int first_row, const Chord &chord, const char *arpeggio)
{
    const char *part = steps_of(arpeggio);
    if (part == nullptr) {
        return;
    }
    const int root = placed(chord.root, ARPEGGIO_REGISTER);
    const int tones[3] = {0, chord.third, chord.fifth};
    for (int step = 0; step < STEPS_PER_BAR; step++) {
        if (part[step] == '-') {
            continue;
        }
        if (part[step] < '0' || part[step] > '5') {
            malformed("unknown arpeggio step", part);
        }
        const int index = part[step] - '0';
        const int volume = step % 4 == 0 ? ARPEGGIO_ACCENT_VOLUME : ARPEGGIO_VOLUME;
        pattern.rows[first_row + step][ARPEGGIO_CHANNEL] =
            note_cell(root + tones[index % 3] + 12 * (index / 3), ARPEGGIO, volume);
    }
}

void write_pad(S3mPattern &pattern, int first_row, const Chord &chord, bool pad)
{
    if (!pad) {
        return;
    }
    const int third = placed(chord.root + chord.third, PAD_REGISTER);
    const int fifth = placed(chord.root + chord.fifth, PAD_REGISTER);
    pattern.rows[first_row][PAD_LOW_CHANNEL] = note_cell(std::min(third, fifth), PAD, PAD_VOLUME);
    pattern.rows[first_row][PAD_HIGH_CHANNEL] = note_cell(std::max(third, fifth), PAD, PAD_VOLUME);
}

// "C#5" and the like; returns the MIDI note number.
int parse_note(const std::string &token)
{
    for (int pitch_class = 0; pitch_class < 12; pitch_class++) {
        if (token.compare(0, 2, NOTE_NAMES[pitch_class]) == 0 && token[2] >= '0' &&
            token[2] <= '9') {
            return (token[2] - '0' + 1) * 12 + pitch_class;
        }
    }
    malformed("unknown note", token);
}

void write_melody(S3mPattern &pattern, int first_row, const char *melody)
{
    if (melody == nullptr) {
        return;
    }
    const std::string line(melody);
    constexpr size_t token_width = 4; // three characters and a space
    if (line.size() != STEPS_PER_BAR * token_width - 1) {
        malformed("a melody bar needs sixteen notes", line);
    }
    for (int step = 0; step < STEPS_PER_BAR; step++) {
        const std::string token = line.substr(static_cast<size_t>(step) * token_width, 3);
        S3mCell &cell = pattern.rows[first_row + step][LEAD_CHANNEL];
        if (token == "^^^") {
            cell = stop_cell();
        } else if (token != "---") {
            cell = note_cell(parse_note(token), LEAD, LEAD_VOLUME);
        }
    }
}

// Held lead notes waver after a while; the echo repeats the lead, later and quieter, wrapping
// round the section so that a section sounds the same wherever it is played.
void finish_lead(S3mPattern &pattern)
{
    int held = 0;
    for (int row = 0; row < S3M_ROWS; row++) {
        S3mCell &cell = pattern.rows[row][LEAD_CHANNEL];
        if (cell.note != S3M_NO_NOTE) {
            held = cell.note == S3M_NOTE_OFF ? -1 : 0;
        } else if (held >= 0) {
            held++;
            if (held >= VIBRATO_AFTER_ROWS) {
                cell.command = VIBRATO_COMMAND;
                cell.info = VIBRATO;
            }
        }
    }
    for (int row = 0; row < S3M_ROWS; row++) {
        S3mCell echo = pattern.rows[(row + S3M_ROWS - ECHO_DELAY_ROWS) % S3M_ROWS][LEAD_CHANNEL];
        if (echo.volume != S3M_NO_VOLUME) {
            echo.volume = ECHO_VOLUME;
        }
        pattern.rows[row][ECHO_CHANNEL] = echo;
    }
}

S3mPattern arrange(const Section &section)
{
    S3mPattern pattern(CHANNEL_COUNT);
    for (int bar = 0; bar < BARS_PER_SECTION; bar++) {
        const Chord &chord = *section.chords[bar];
        const int first_row = bar * STEPS_PER_BAR;
        write_drums(pattern, first_row, KICK_CHANNEL, section.kick[bar], KICK_HITS);
        write_drums(pattern, first_row, SNARE_CHANNEL, section.snare[bar], SNARE_HITS);
        write_drums(pattern, first_row, HAT_CHANNEL, section.hats[bar], HAT_HITS);
        write_bass(pattern, first_row, chord, section.bass[bar]);
        write_arpeggio(pattern, first_row, chord, section.arpeggio[bar]);
        write_pad(pattern, first_row, chord, section.pad[bar]);
        if (section.melody != nullptr) {
            write_melody(pattern, first_row, section.melody[bar]);
        }
    }
    finish_lead(pattern);
    return pattern;
}

} // namespace

S3mModule make_music()
{
    S3mModule module;
    module.title = SONG_TITLE;
    module.speed = SONG_SPEED;
    module.tempo = SONG_TEMPO;
    module.global_volume = SONG_GLOBAL_VOLUME;
    module.master_volume = SONG_MASTER_VOLUME;
    module.channel_pans.assign(CHANNEL_PANS, CHANNEL_PANS + CHANNEL_COUNT);
    module.samples = make_instruments();

    // A section played more than once shares its pattern, except as the last entry, whose own
    // copy carries the jump back to the top.
    std::map<const Section *, uint8_t> pattern_of;
    for (int order = 0; order < SONG_ORDER_LENGTH; order++) {
        const Section *section = SONG_ORDER[order];
        const bool last = order == SONG_ORDER_LENGTH - 1;
        if (last || pattern_of.count(section) == 0) {
            S3mPattern pattern = arrange(*section);
            if (last) {
                S3mCell &jump = pattern.rows[S3M_ROWS - 1][KICK_CHANNEL];
                jump.command = 'B';
                jump.info = 0;
            } else {
                pattern_of[section] = static_cast<uint8_t>(module.patterns.size());
            }
            module.orders.push_back(static_cast<uint8_t>(module.patterns.size()));
            module.patterns.push_back(pattern);
        } else {
            module.orders.push_back(pattern_of[section]);
        }
    }
    return module;
}

} // namespace media
