// media_check.cpp -- the media files measured against what the game ships: every size, count and
// offset a header gives is checked against the file's real length before any loader sees it.
#include "platform/media_check.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "base/screen_size.h"

namespace {

// --- Little-endian fields, read only where the caller has checked that they lie in the file.

uint32_t u16_at(const uint8_t *bytes, size_t at)
{
    // Built byte by byte, so the result depends neither on the machine's own byte order nor on
    // `at` being aligned. The bytes 0x34 0x12 give 0x1234.
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8;
}

uint32_t u32_at(const uint8_t *bytes, size_t at)
{
    // The halves are already unsigned 32-bit values, so a top byte of 0x80 or more shifts into the
    // sign position without signed overflow. The bytes 78 56 34 12 (hex) give 0x5678 | 0x1234 <<
    // 16 = 0x12345678.
    return u16_at(bytes, at) | u16_at(bytes, at + 2) << 16;
}

// --- BMP.

const char NOT_BMP[] = "not a BMP picture";
const char BMP_FORMAT[] = "a BMP picture in a format the game does not use";
const char BMP_SIZE[] = "a BMP picture of another size than the game's";
const char BMP_SHORT[] = "a BMP picture that ends before its pixels do";

// The info header follows these 14 bytes and opens with its own size, which tells the layouts
// below apart.
constexpr size_t BMP_FILE_HEADER = 14;
constexpr size_t BMP_INFO_HEADERS[] = {40, 52, 56, 108, 124}; // BITMAPINFOHEADER to V5
constexpr uint32_t BMP_DEPTHS[] = {1, 4, 8, 16, 24, 32};
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr size_t BITFIELD_MASKS_SIZE = 12; // after a 40-byte header, three 4-byte masks
constexpr uint32_t PALETTE_ENTRY = 4;
constexpr uint32_t PALETTE_DEPTH_MAX = 8;

bool listed(const size_t *list, size_t count, size_t value)
{
    for (size_t i = 0; i < count; i++) {
        if (list[i] == value) {
            return true;
        }
    }
    return false;
}

} // namespace

// Returns null for a picture that fits, else a constant text naming the reason, which the caller
// must not free. `width` and `height` are taken as positive; the tests run from the headers
// inwards, each making sure of the bytes that the next one reads.
const char *check_bmp(const uint8_t *bytes, size_t size, int32_t width, int32_t height)
{
    // The 4 added bytes are the info header's size field, read just below at offset 14.
    if (size < BMP_FILE_HEADER + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
        return NOT_BMP;
    }
    const size_t pixels_at = u32_at(bytes, 10);
    const size_t header = u32_at(bytes, BMP_FILE_HEADER);
    // The smallest listed header is 40 bytes, so a file that passes has at least 54, and the fixed
    // offsets below, the last of them ending at byte 50, lie inside it.
    if (!listed(BMP_INFO_HEADERS, sizeof BMP_INFO_HEADERS / sizeof BMP_INFO_HEADERS[0], header) ||
        size < BMP_FILE_HEADER + header) {
        return BMP_FORMAT;
    }
    const uint32_t stored_width = u32_at(bytes, 18);
    const uint32_t stored_height = u32_at(bytes, 22); // negative: the rows run top-down
    const uint32_t planes = u16_at(bytes, 26);
    const uint32_t depth = u16_at(bytes, 28);
    const uint32_t compression = u32_at(bytes, 30);
    const uint32_t colours = u32_at(bytes, 46);
    bool depth_known = false;
    for (const uint32_t known : BMP_DEPTHS) {
        depth_known = depth_known || depth == known;
    }
    // Bit masks make sense for 16 and 32 bits per pixel alone; at another depth this stays false
    // and the compression test below refuses the picture.
    const bool bit_fields = compression == BI_BITFIELDS && (depth == 16 || depth == 32);
    if (planes != 1 || !depth_known || (compression != BI_RGB && !bit_fields)) {
        return BMP_FORMAT;
    }
    const uint32_t want_width = static_cast<uint32_t>(width);
    const uint32_t want_height = static_cast<uint32_t>(height);
    // A top-down picture stores its height negated, which reads here as the unsigned wrap-around:
    // for a height of 480, 2^32 - 480 = 4294966816. Both directions are accepted.
    if (stored_width != want_width || (stored_height != want_height && stored_height != 0u - want_height)) {
        return BMP_SIZE;
    }
    // What lies between the headers and the pixels: a palette, or the masks of a short header.
    size_t before_pixels = BMP_FILE_HEADER + header;
    if (depth <= PALETTE_DEPTH_MAX) {
        const uint32_t entries = 1u << depth;
        // More colours than the depth can index are refused, which also bounds the multiplication
        // below: at most 256 entries of 4 bytes.
        if (colours > entries) {
            return BMP_FORMAT;
        }
        // A count of 0 stands for the full palette. At 8 bits with a 40-byte header that is 256 *
        // 4 = 1024 bytes, so the pixels may begin no earlier than 14 + 40 + 1024 = 1078.
        before_pixels += PALETTE_ENTRY * (colours == 0 ? entries : colours);
    } else if (bit_fields && header == BMP_INFO_HEADERS[0]) {
        before_pixels += BITFIELD_MASKS_SIZE;
    }
    // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 words, 32 bytes.
    const size_t row_bytes = (static_cast<size_t>(width) * depth + 31) / 32 * 4;
    const size_t pixel_bytes = row_bytes * static_cast<size_t>(height);
    // The order matters: `pixels_at > size` is ruled out before the subtraction, which is unsigned
    // and would otherwise wrap to a huge remainder. A gap between the palette and the pixels is
    // allowed.
    if (pixels_at < before_pixels || pixels_at > size || size - pixels_at < pixel_bytes) {
        return BMP_SHORT;
    }
    return nullptr;
}

namespace {

// --- WAV.

const char NOT_WAV[] = "not a RIFF WAVE sound";
const char WAV_TOO_LONG[] = "a WAVE sound far longer than any effect of the game's";
const char WAV_FORMAT[] = "a WAVE sound in a format the game does not use";
const char WAV_SHORT[] = "a WAVE sound that ends before its data do";

constexpr size_t RIFF_HEADER = 12;
constexpr size_t CHUNK_HEADER = 8;
constexpr size_t PCM_FORMAT_SIZE = 16;
constexpr uint32_t WAVE_FORMAT_PCM = 1;
constexpr uint32_t RATE_MIN = 8000;
constexpr uint32_t RATE_MAX = 96000;

// Compares four bytes without looking for a terminator; the caller must have checked that they lie
// in the file.
bool chunk_is(const uint8_t *bytes, size_t at, const char *id)
{
    return memcmp(bytes + at, id, 4) == 0;
}

} // namespace

// Walks the chunks until the sample data, and passes the file if a single PCM format chunk came
// before them and they hold whole frames. Chunks of other kinds are stepped over; whatever follows
// the data chunk is not looked at.
const char *check_wav(const uint8_t *bytes, size_t size)
{
    if (size > EFFECT_SIZE_MAX) {
        return WAV_TOO_LONG;
    }
    if (size < RIFF_HEADER || !chunk_is(bytes, 0, "RIFF") || !chunk_is(bytes, 8, "WAVE")) {
        return NOT_WAV;
    }
    const size_t riff_size = u32_at(bytes, 4);
    // The RIFF size leaves out the 8 bytes of its own tag and size field but counts the "WAVE"
    // tag, hence at least 4 and at most `size` - 8. A file of 1000 bytes may state up to 992;
    // bytes past the stated end are ignored.
    if (riff_size < 4 || riff_size > size - CHUNK_HEADER) {
        return WAV_SHORT;
    }
    const size_t end = CHUNK_HEADER + riff_size;
    uint32_t block = 0; // bytes per frame, once the format chunk has been read
    // `at` never passes `end`, so the unsigned `end - at` cannot wrap. Each turn moves on by at
    // least the 8-byte chunk header, so even chunks of length 0 bring the walk to its end.
    for (size_t at = RIFF_HEADER; end - at >= CHUNK_HEADER;) {
        const size_t length = u32_at(bytes, at + 4);
        const size_t body = at + CHUNK_HEADER;
        if (length > end - body) {
            return WAV_SHORT;
        }
        if (chunk_is(bytes, at, "fmt ")) {
            // A `block` other than 0 means a format chunk was already read; a second one is
            // refused, so the frame size cannot change before the data.
            if (block != 0 || length < PCM_FORMAT_SIZE) {
                return WAV_FORMAT;
            }
            const uint32_t format = u16_at(bytes, body);
            const uint32_t channels = u16_at(bytes, body + 2);
            const uint32_t rate = u32_at(bytes, body + 4);
            const uint32_t byte_rate = u32_at(bytes, body + 8);
            const uint32_t block_align = u16_at(bytes, body + 12);
            const uint32_t bits = u16_at(bytes, body + 14);
            // The derived fields must agree with the basic ones: 16-bit stereo at 16000 Hz needs a
            // block of 2 * 16 / 8 = 4 and a byte rate of 64000. The rate is bounded before it is
            // multiplied, so the product stays at or below 96000 * 4.
            if (format != WAVE_FORMAT_PCM || (channels != 1 && channels != 2) ||
                (bits != 8 && bits != 16) || rate < RATE_MIN || rate > RATE_MAX ||
                block_align != channels * bits / 8 || byte_rate != rate * block_align) {
                return WAV_FORMAT;
            }
            block = block_align;
        } else if (chunk_is(bytes, at, "data")) {
            // Data ahead of the format leave `block` at 0 and are refused; testing that first also
            // keeps the remainder from dividing by zero.
            return block != 0 && length % block == 0 ? nullptr : WAV_FORMAT;
        }
        // Chunks are padded to an even length.
        const size_t next = body + length + length % 2;
        // A last chunk of odd length without its padding byte would put `next` one past `end`, and
        // `end - at` would wrap. No data chunk has been met by then, so the file counts as cut
        // short.
        if (next > end) {
            break;
        }
        at = next;
    }
    return WAV_SHORT;
}

namespace {

// --- S3M.

const char NOT_S3M[] = "not an S3M module";
const char S3M_FORMAT[] = "an S3M module in a form the game does not use";
const char S3M_SHORT[] = "an S3M module with parts outside the file";
const char S3M_CLAIMED[] = "an S3M module whose title another music decoder would claim";

// The mixer chooses the music's decoder from the file's first bytes, and only what none of these
// claims goes to the module player: a module whose title began so would reach a decoder the
// checks know nothing of (WAVE and AIFF, Ogg Vorbis, FLAC, MIDI, MP3 with or without its tag).
const char *const OTHER_DECODERS[] = {"RIFF", "FORM", "OggS", "fLaC", "MThd", "ID3"};
constexpr uint8_t MPEG_SYNC = 0xFF; // an MPEG audio frame: 0xFF, then the high nibble 0xF
constexpr uint8_t MPEG_SYNC_NEXT = 0xF0;

constexpr size_t S3M_HEADER = 0x60;
constexpr uint8_t END_OF_TITLE = 0x1A;
constexpr uint8_t MODULE_TYPE = 16;
constexpr uint8_t PAN_TABLE_PRESENT = 252;
constexpr size_t PAN_TABLE_SIZE = 32;
constexpr uint32_t ORDERS_MAX = 256;
constexpr uint32_t INSTRUMENTS_MAX = 99;
constexpr uint32_t PATTERNS_MAX = 100;
constexpr uint8_t ORDER_SKIP = 254;
constexpr uint8_t ORDER_END = 255;
// File positions of instruments, samples and patterns are stored in units of 16 bytes.
constexpr size_t PARAGRAPH = 16;
constexpr size_t INSTRUMENT_SIZE = 80;
constexpr uint8_t INSTRUMENT_EMPTY = 0;
constexpr uint8_t INSTRUMENT_SAMPLE = 1;
constexpr uint8_t SAMPLE_LOOPED = 1;
constexpr uint8_t SAMPLE_STEREO = 2;
constexpr uint8_t SAMPLE_16_BIT = 4;
constexpr int PATTERN_ROWS = 64;
constexpr uint8_t ROW_END = 0;
constexpr uint8_t HAS_NOTE = 32;
constexpr uint8_t HAS_VOLUME = 64;
constexpr uint8_t HAS_COMMAND = 128;
constexpr uint8_t NOTE_OFF = 254;
constexpr uint8_t NO_NOTE = 255;
constexpr uint8_t OCTAVE_MAX = 9;
constexpr uint8_t SEMITONE_MAX = 11;
constexpr uint8_t VOLUME_MAX = 64;
constexpr uint8_t COMMAND_MAX = 26; // 'A' to 'Z'

// An instrument's header and its sample data, all inside the file. The module player reads the
// sample fields of an empty instrument too, so they must be as sound as a sampled one's.
const char *check_instrument(const uint8_t *bytes, size_t size, size_t at)
{
    // Testing `at` first keeps the subtraction from wrapping; the fixed offsets below, up to the
    // tag at 76 to 79, then lie inside the 80 bytes.
    if (at > size || size - at < INSTRUMENT_SIZE) {
        return S3M_SHORT;
    }
    const uint8_t *instrument = bytes + at;
    const uint8_t type = instrument[0];
    const uint8_t flags = instrument[31];
    // An empty instrument need not carry the "SCRS" tag, but its packing byte at 30 must still be
    // 0 and its flags must be among the three known ones.
    if ((type != INSTRUMENT_EMPTY && type != INSTRUMENT_SAMPLE) ||
        (type == INSTRUMENT_SAMPLE && !chunk_is(instrument, 76, "SCRS")) || instrument[30] != 0 ||
        (flags & ~(SAMPLE_LOOPED | SAMPLE_STEREO | SAMPLE_16_BIT)) != 0) {
        return S3M_FORMAT;
    }
    // The position is a 24-bit paragraph number with its high byte stored first, apart from the
    // low word: a high byte of 1 and a low word of 2 give 0x10002 * 16 = 0x100020.
    const size_t data_at = (static_cast<size_t>(instrument[13]) << 16 | u16_at(instrument, 14)) * PARAGRAPH;
    const size_t length = u32_at(instrument, 16);
    const size_t loop_start = u32_at(instrument, 20);
    const size_t loop_end = u32_at(instrument, 24);
    const size_t frame_bytes = ((flags & SAMPLE_16_BIT) != 0 ? 2 : 1) * ((flags & SAMPLE_STEREO) != 0 ? 2 : 1);
    // `length` counts frames, of 1 to 4 bytes each. Dividing the room left, instead of multiplying
    // the length, avoids an overflow where size_t has 32 bits: 1000 bytes left hold 250 frames of
    // 16-bit stereo.
    if (data_at > size || (size - data_at) / frame_bytes < length) {
        return S3M_SHORT;
    }
    if ((flags & SAMPLE_LOOPED) != 0 && (loop_start > loop_end || loop_end > length)) {
        return S3M_FORMAT;
    }
    return nullptr;
}

// A packed pattern: its 64 rows, every cell's note, instrument, volume and command in range, all
// inside the length it gives, which lies inside the file.
const char *check_pattern(const uint8_t *bytes, size_t size, size_t at, uint32_t instruments)
{
    if (at > size || size - at < 2) {
        return S3M_SHORT;
    }
    const size_t packed = u16_at(bytes, at);
    // The packed length includes its own two bytes, so less than 2 is impossible and the rows
    // start at `at` + 2.
    if (packed < 2 || packed > size - at) {
        return S3M_SHORT;
    }
    const size_t end = at + packed;
    size_t pos = at + 2;
    // `row` moves on only at a zero byte, while every turn uses up at least one byte; a pattern
    // that lacks its row ends therefore runs into `end` and is refused.
    for (int row = 0; row < PATTERN_ROWS;) {
        if (pos >= end) {
            return S3M_SHORT;
        }
        const uint8_t what = bytes[pos++];
        if (what == ROW_END) {
            row++;
            continue;
        }
        // The top three bits of `what` tell which fields follow, in the order note and instrument,
        // volume, command and parameter. With all three set, 5 bytes must remain; checking them
        // together covers the reads below.
        const size_t needed = ((what & HAS_NOTE) != 0 ? 2 : 0) + ((what & HAS_VOLUME) != 0 ? 1 : 0) +
                              ((what & HAS_COMMAND) != 0 ? 2 : 0);
        if (end - pos < needed) {
            return S3M_SHORT;
        }
        if ((what & HAS_NOTE) != 0) {
            const uint8_t note = bytes[pos++];
            const uint8_t instrument = bytes[pos++];
            // The high nibble is the octave and the low one the semitone: 0x4B (octave 4, semitone
            // 11) passes, 0x4C does not. Instruments are numbered from 1, with 0 for none, so
            // `instruments` itself is still valid.
            if ((note != NOTE_OFF && note != NO_NOTE &&
                 ((note >> 4) > OCTAVE_MAX || (note & 15) > SEMITONE_MAX)) ||
                instrument > instruments) {
                return S3M_FORMAT;
            }
        }
        // `pos` moves past the volume inside the condition, and only when the flag is set; the
        // command's bytes are found right after it.
        if ((what & HAS_VOLUME) != 0 && bytes[pos++] > VOLUME_MAX) {
            return S3M_FORMAT;
        }
        if ((what & HAS_COMMAND) != 0) {
            const uint8_t command = bytes[pos];
            pos += 2;
            if (command > COMMAND_MAX) {
                return S3M_FORMAT;
            }
        }
    }
    return nullptr;
}

} // namespace

// Checks the fixed header, then the tables behind it, then what the tables point to. Each stage
// relies on the counts and bounds that the one before it has established.
const char *check_s3m(const uint8_t *bytes, size_t size)
{
    if (size < S3M_HEADER || bytes[0x1C] != END_OF_TITLE || bytes[0x1D] != MODULE_TYPE ||
        !chunk_is(bytes, 0x2C, "SCRM")) {
        return NOT_S3M;
    }
    for (const char *magic : OTHER_DECODERS) {
        if (memcmp(bytes, magic, strlen(magic)) == 0) {
            return S3M_CLAIMED;
        }
    }
    if (bytes[0] == MPEG_SYNC && (bytes[1] & MPEG_SYNC_NEXT) == MPEG_SYNC_NEXT) {
        return S3M_CLAIMED;
    }
    const uint32_t orders = u16_at(bytes, 0x20);
    const uint32_t instruments = u16_at(bytes, 0x22);
    const uint32_t patterns = u16_at(bytes, 0x24);
    // These limits also keep the table sums below small, so they cannot overflow.
    if (orders == 0 || orders > ORDERS_MAX || instruments > INSTRUMENTS_MAX || patterns > PATTERNS_MAX) {
        return S3M_FORMAT;
    }
    // The order list, one byte an entry, is followed by two tables of 16-bit pointers. With 10
    // orders, 5 instruments and 4 patterns they start at 106 and 116 and end at 124, or at 156
    // with the panning table.
    const size_t instrument_pointers = S3M_HEADER + orders;
    const size_t pattern_pointers = instrument_pointers + 2 * instruments;
    const size_t tables_end = pattern_pointers + 2 * patterns +
                              (bytes[0x35] == PAN_TABLE_PRESENT ? PAN_TABLE_SIZE : 0);
    if (tables_end > size) {
        return S3M_SHORT;
    }
    for (size_t i = 0; i < orders; i++) {
        const uint8_t order = bytes[S3M_HEADER + i];
        // With at most 100 patterns, the markers 254 and 255 can never be taken for pattern
        // numbers.
        if (order >= patterns && order != ORDER_SKIP && order != ORDER_END) {
            return S3M_FORMAT;
        }
    }
    for (size_t i = 0; i < instruments; i++) {
        const char *fault = check_instrument(bytes, size, u16_at(bytes, instrument_pointers + 2 * i) * PARAGRAPH);
        if (fault != nullptr) {
            return fault;
        }
    }
    for (size_t i = 0; i < patterns; i++) {
        const size_t at = u16_at(bytes, pattern_pointers + 2 * i) * PARAGRAPH;
        // A pointer of 0 marks a pattern with no stored data, so there is nothing to check; offset
        // 0 would be the module's own header.
        const char *fault = at == 0 ? nullptr : check_pattern(bytes, size, at, instruments);
        if (fault != nullptr) {
            return fault;
        }
    }
    return nullptr;
}

namespace {

const char NOT_A_FILE[] = "not a regular file";
const char EMPTY_FILE[] = "an empty file";
const char UNREADABLE[] = "a file that cannot be read";

const char *check_bytes(const uint8_t *bytes, size_t size, MediaKind kind)
{
    switch (kind) {
    case MediaKind::BACKGROUND:
        return check_bmp(bytes, size, SCREEN_WIDTH, SCREEN_HEIGHT);
    case MediaKind::ICON:
        return check_bmp(bytes, size, ICON_SIZE, ICON_SIZE);
    case MediaKind::EFFECT:
        return check_wav(bytes, size);
    case MediaKind::MUSIC:
        return check_s3m(bytes, size);
    }
    return nullptr;
}

} // namespace

const char *check_media_file(const char *path, MediaKind kind)
{
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a named pipe; the file
    // type is tested afterwards on the open descriptor.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A file that cannot be opened is not reported as a fault here: the caller goes on to the
        // loader, which fails on it and leaves its own error text.
        return nullptr;
    }
    struct stat status {};
    const char *fault = nullptr;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        fault = NOT_A_FILE;
    } else if (status.st_size == 0) {
        fault = EMPTY_FILE;
    } else {
        // Mapped, not copied: the file is looked at once and nothing is allocated for it.
        const size_t size = static_cast<size_t>(status.st_size);
        void *mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) {
            fault = UNREADABLE;
        } else {
            fault = check_bytes(static_cast<const uint8_t *>(mapped), size, kind);
            // The mapping can go before `fault` is returned, because the texts are constants and
            // do not point into the file's bytes.
            munmap(mapped, size);
        }
    }
    close(fd);
    return fault;
}
