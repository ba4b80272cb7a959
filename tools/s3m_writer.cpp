// s3m_writer.cpp -- writes the module header, order list, parapointer tables, the panning
// table, then instruments, patterns and 16-bit sample data, each on a 16-byte paragraph.
#include "s3m_writer.h"

namespace media {

namespace {

// Serialises a module front to back into one growing buffer. Values that depend on later layout go
// in as placeholders and are patched once known: the pointer tables receive the paragraph of each
// block as it is placed, and a pattern's length follows its rows. Sample headers come before the
// patterns and the sample data comes last, so put_sample_header reports where its data pointer
// sits and s3m_file fills it in at the end.
constexpr uint32_t END_OF_TITLE = 0x1A;
constexpr uint32_t MODULE_TYPE = 16;
constexpr uint32_t TRACKER_VERSION = 0x1320;
constexpr uint32_t UNSIGNED_SAMPLES = 2;
constexpr uint32_t STEREO_FLAG = 0x80;
constexpr uint32_t PAN_TABLE_PRESENT = 252;
constexpr uint8_t CHANNEL_UNUSED = 255;
constexpr int CHANNEL_SLOTS = 32;
constexpr uint8_t PAN_VALID = 0x20;
constexpr uint8_t ORDER_END = 255;
constexpr uint32_t SAMPLE_TYPE = 1;
constexpr uint32_t SAMPLE_LOOPED = 1;
constexpr uint32_t SAMPLE_16_BIT = 4;
constexpr size_t PARAGRAPH = 16;
constexpr uint8_t ROW_END = 0;
constexpr uint8_t HAS_NOTE = 32;
constexpr uint8_t HAS_VOLUME = 64;
constexpr uint8_t HAS_COMMAND = 128;
constexpr int SAMPLE_OFFSET = 32768; // unsigned samples centre on this value

// Exact only when the buffer has just been padded, since the division drops any remainder: 0x120
// bytes give paragraph 0x12.
uint32_t paragraph_of(const Bytes &out)
{
    return static_cast<uint32_t>(out.size() / PARAGRAPH);
}

// The channel table numbers left channels 0-7 and right ones 8-15, each side in turn.
std::vector<uint8_t> channel_settings(const std::vector<int> &pans)
{
    constexpr int RIGHT_FIRST = 8;
    constexpr int CENTRE_PAN = 8;
    std::vector<uint8_t> settings(CHANNEL_SLOTS, CHANNEL_UNUSED);
    int left = 0;
    int right = RIGHT_FIRST;
    for (size_t channel = 0; channel < pans.size() && channel < CHANNEL_SLOTS; channel++) {
        // Pans of {3, 12, 8} give settings 0, 8, 9; a centred channel counts as right. The two
        // ranges stay apart for up to eight channels a side.
        settings[channel] = static_cast<uint8_t>(pans[channel] < CENTRE_PAN ? left++ : right++);
    }
    return settings;
}

// Writes a fixed 80 bytes. data_pointer_at returns a buffer offset, which stays valid while the
// buffer grows.
void put_sample_header(Bytes &out, const S3mSample &sample, size_t &data_pointer_at)
{
    put_u8(out, SAMPLE_TYPE);
    put_text(out, sample.file_name, 12);
    data_pointer_at = out.size();
    // Three bytes are held for the data's paragraph number: its top byte first, then its low
    // sixteen bits.
    put_u8(out, 0);
    put_u16(out, 0);
    // Length and loop points count samples, not bytes, although each sample takes two bytes.
    put_u32(out, static_cast<uint32_t>(sample.data.size()));
    put_u32(out, sample.looped ? sample.loop_start : 0);
    put_u32(out, sample.looped ? sample.loop_end : 0);
    put_u8(out, static_cast<uint32_t>(sample.volume));
    put_u8(out, 0);
    put_u8(out, 0);
    put_u8(out, (sample.looped ? SAMPLE_LOOPED : 0) | SAMPLE_16_BIT);
    put_u32(out, sample.middle_c_rate);
    put_text(out, "", 12);
    put_text(out, sample.name, 28);
    put_text(out, "SCRS", 4);
}

// The leading length word counts itself, so a pattern of 64 empty rows comes to 2 + 64 = 66 bytes.
void put_pattern(Bytes &out, const S3mPattern &pattern)
{
    const size_t start = out.size();
    put_u16(out, 0);
    for (const auto &row : pattern.rows) {
        for (size_t channel = 0; channel < row.size(); channel++) {
            const S3mCell &cell = row[channel];
            // Note and instrument share one flag and are written as a pair, so an instrument on
            // its own is preceded by the S3M_NO_NOTE byte.
            const bool note = cell.note != S3M_NO_NOTE || cell.instrument != 0;
            const bool volume = cell.volume != S3M_NO_VOLUME;
            const bool command = cell.command != 0;
            // An empty cell must be skipped: on channel 0 its mask would be 0, which reads as
            // ROW_END.
            if (!note && !volume && !command) {
                continue;
            }
            // The channel fills the low five bits, so it must stay below 32 to keep clear of the
            // flags. Channel 3 with a note and a volume gives 3 + 32 + 64 = 99.
            put_u8(out, static_cast<uint32_t>(channel) | (note ? HAS_NOTE : 0) |
                            (volume ? HAS_VOLUME : 0) | (command ? HAS_COMMAND : 0));
            if (note) {
                put_u8(out, cell.note);
                put_u8(out, cell.instrument);
            }
            if (volume) {
                put_u8(out, static_cast<uint32_t>(cell.volume));
            }
            if (command) {
                put_u8(out, static_cast<uint32_t>(cell.command - 'A' + 1));
                put_u8(out, cell.info);
            }
        }
        put_u8(out, ROW_END);
    }
    patch_u16(out, start, static_cast<uint32_t>(out.size() - start));
}

} // namespace

// MIDI 60 becomes octave 4, semitone 0, or 0x40; MIDI 69 becomes 0x49. Needs midi_note of at least
// 12, because lower notes make the octave negative.
uint8_t s3m_note(int midi_note)
{
    const int octave = midi_note / 12 - 1;
    return static_cast<uint8_t>(octave * 16 + midi_note % 12);
}

Bytes s3m_file(const S3mModule &module)
{
    std::vector<uint8_t> orders = module.orders;
    orders.push_back(ORDER_END);
    // The list is kept at an even length: eight orders gain two end marks, nine gain one. The
    // count written in the header includes these marks.
    if (orders.size() % 2 != 0) {
        orders.push_back(ORDER_END);
    }
    Bytes out;
    put_text(out, module.title, 28);
    put_u8(out, END_OF_TITLE);
    put_u8(out, MODULE_TYPE);
    put_u16(out, 0);
    put_u16(out, static_cast<uint32_t>(orders.size()));
    put_u16(out, static_cast<uint32_t>(module.samples.size()));
    put_u16(out, static_cast<uint32_t>(module.patterns.size()));
    put_u16(out, 0);
    put_u16(out, TRACKER_VERSION);
    put_u16(out, UNSIGNED_SAMPLES);
    put_text(out, "SCRM", 4);
    put_u8(out, static_cast<uint32_t>(module.global_volume));
    put_u8(out, static_cast<uint32_t>(module.speed));
    put_u8(out, static_cast<uint32_t>(module.tempo));
    // The stereo flag is the top bit, so the master volume has to fit in the lower seven.
    put_u8(out, STEREO_FLAG | static_cast<uint32_t>(module.master_volume));
    put_u8(out, 0);
    put_u8(out, PAN_TABLE_PRESENT);
    put_text(out, "", 8);
    put_u16(out, 0);
    const int channels = static_cast<int>(module.channel_pans.size());
    for (const uint8_t setting : channel_settings(module.channel_pans)) {
        put_u8(out, setting);
    }
    for (const uint8_t order : orders) {
        put_u8(out, order);
    }
    const size_t sample_pointers_at = out.size();
    put_text(out, "", module.samples.size() * 2);
    const size_t pattern_pointers_at = out.size();
    put_text(out, "", module.patterns.size() * 2);
    for (int channel = 0; channel < CHANNEL_SLOTS; channel++) {
        put_u8(out, channel < channels
                        ? PAN_VALID | static_cast<uint32_t>(module.channel_pans[channel])
                        : 0);
    }

    std::vector<size_t> data_pointers_at(module.samples.size());
    for (size_t i = 0; i < module.samples.size(); i++) {
        pad_to(out, PARAGRAPH);
        // Table entries hold sixteen bits, so headers and patterns must begin within the first
        // 65536 paragraphs (1 MiB). Placing the bulky sample data after them helps keep them
        // there.
        patch_u16(out, sample_pointers_at + 2 * i, paragraph_of(out));
        put_sample_header(out, module.samples[i], data_pointers_at[i]);
    }
    for (size_t i = 0; i < module.patterns.size(); i++) {
        pad_to(out, PARAGRAPH);
        patch_u16(out, pattern_pointers_at + 2 * i, paragraph_of(out));
        put_pattern(out, module.patterns[i]);
    }
    for (size_t i = 0; i < module.samples.size(); i++) {
        pad_to(out, PARAGRAPH);
        const uint32_t paragraph = paragraph_of(out);
        // Data pointers have 24 bits: paragraph 0x12345 is stored as 0x01, then 0x2345.
        out.at(data_pointers_at[i]) = static_cast<uint8_t>((paragraph >> 16) & 0xFFu);
        patch_u16(out, data_pointers_at[i] + 1, paragraph & 0xFFFFu);
        for (const int16_t sample : module.samples[i].data) {
            // The offset maps -32768 to 0, silence to 32768 and 32767 to 65535.
            put_u16(out, static_cast<uint32_t>(sample + SAMPLE_OFFSET));
        }
    }
    pad_to(out, PARAGRAPH);
    return out;
}

} // namespace media
