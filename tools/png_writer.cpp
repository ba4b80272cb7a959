// png_writer.cpp -- a PNG of one zlib stream: each row filtered the way that leaves it smallest,
// then deflated in one block of the fixed codes with matches found through a hash of three bytes.
#include "png_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace media {

namespace {

// Turns an image into a complete PNG in memory. The pixels become filtered rows, the rows are
// deflated into a zlib stream that ends in their Adler-32 checksum, and that stream becomes the
// single IDAT chunk between IHDR and IEND. Bits pass through a BitWriter that appends to the same
// byte vector, so it has to be flushed before whole bytes are added behind it.
const uint8_t SIGNATURE[] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
constexpr int BYTES_PER_PIXEL = 3;
constexpr uint8_t COLOUR_TYPE_RGB = 2;
constexpr int FILTERS = 5; // none, sub, up, average, Paeth

// Deflate's limits and its fixed codes (RFC 1951, 3.2.5 and 3.2.6).
constexpr int WINDOW = 32768;
constexpr int MIN_MATCH = 3;
constexpr int MAX_MATCH = 258;
constexpr int HASH_BITS = 15;
constexpr int MAX_CHAIN = 128; // candidates looked at for each match
constexpr int END_OF_BLOCK = 256;
const int LENGTH_BASE[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int LENGTH_EXTRA[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int DISTANCE_BASE[] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                             33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const int DISTANCE_EXTRA[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint32_t ADLER_MODULUS = 65521;

// Bits from the least significant end, as deflate packs them.
class BitWriter {
public:
    explicit BitWriter(Bytes &out) : out_(out) {}
    // The value goes out least significant bit first, as deflate wants for the block header and
    // extra bits; bits(1, 2) emits 1, then 0.
    void bits(uint32_t value, int count)
    {
        for (int i = 0; i < count; i++) {
            put((value >> i) & 1u);
        }
    }
    // A Huffman code goes most significant bit first.
    void code(uint32_t value, int length)
    {
        for (int i = length - 1; i >= 0; i--) {
            put((value >> i) & 1u);
        }
    }
    // Pads a partial byte with zero bits in its high end; on a byte boundary it does nothing.
    // put() also calls it for each full byte.
    void flush()
    {
        if (used_ > 0) {
            out_.push_back(static_cast<uint8_t>(pending_));
            pending_ = 0;
            used_ = 0;
        }
    }

private:
    void put(uint32_t bit)
    {
        pending_ |= bit << used_;
        if (++used_ == 8) {
            flush();
        }
    }
    Bytes &out_;
    uint32_t pending_ = 0;
    int used_ = 0;
};

// The fixed code has four ranges of 8, 9, 7 and 8 bits, and each branch adds the symbol's offset
// to its range's first code. END_OF_BLOCK, 256, comes out as seven zero bits.
void literal_or_length(BitWriter &writer, int symbol)
{
    if (symbol < 144) {
        writer.code(0x30 + symbol, 8);
    } else if (symbol < 256) {
        writer.code(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
        writer.code(symbol - 256, 7);
    } else {
        writer.code(0xc0 + symbol - 280, 8);
    }
}

// Picks the last base not above the value and sends the remainder as extra bits. Length 20 falls
// under base 19, so symbol 269 with 1 in two bits; distance 100 falls under base 97, so code 13
// with 3 in five bits. Length 258 reaches the last entry, which has no extra bits.
void match(BitWriter &writer, int length, int distance)
{
    int l = 0;
    while (l + 1 < static_cast<int>(std::size(LENGTH_BASE)) && LENGTH_BASE[l + 1] <= length) {
        l++;
    }
    literal_or_length(writer, 257 + l);
    writer.bits(static_cast<uint32_t>(length - LENGTH_BASE[l]), LENGTH_EXTRA[l]);
    int d = 0;
    while (d + 1 < static_cast<int>(std::size(DISTANCE_BASE)) && DISTANCE_BASE[d + 1] <= distance) {
        d++;
    }
    writer.code(static_cast<uint32_t>(d), 5);
    writer.bits(static_cast<uint32_t>(distance - DISTANCE_BASE[d]), DISTANCE_EXTRA[d]);
}

// Reads three bytes, so the caller must make sure that at + 2 is inside the data. Different
// triples may share a hash; that costs only time, since deflate compares the real bytes.
uint32_t hash3(const Bytes &data, size_t at)
{
    const uint32_t key = (uint32_t{data[at]} << 16) | (uint32_t{data[at + 1]} << 8) | data[at + 2];
    return (key * 2654435761u) >> (32 - HASH_BITS);
}

// One final block of the fixed codes, greedy: the longest match among the newest candidates.
void deflate(const Bytes &data, Bytes &out)
{
    BitWriter writer(out);
    writer.bits(1, 1); // the last block
    writer.bits(1, 2); // of the fixed codes
    // head holds the newest position for each hash, and previous links each position to the next
    // older one with the same hash; -1 ends a chain.
    std::vector<int> head(size_t{1} << HASH_BITS, -1);
    std::vector<int> previous(data.size(), -1);
    const int size = static_cast<int>(data.size());
    auto insert = [&](int at) {
        if (at + MIN_MATCH <= size) {
            const uint32_t h = hash3(data, static_cast<size_t>(at));
            previous[static_cast<size_t>(at)] = head[h];
            head[h] = at;
        }
    };
    int at = 0;
    while (at < size) {
        int best_length = 0;
        int best_distance = 0;
        if (at + MIN_MATCH <= size) {
            int candidate = head[hash3(data, static_cast<size_t>(at))];
            const int longest = std::min(MAX_MATCH, size - at);
            // Positions only get older along a chain, so the first one outside the window ends the
            // search.
            for (int chain = 0; candidate >= 0 && at - candidate <= WINDOW && chain < MAX_CHAIN;
                 chain++) {
                int length = 0;
                // The candidate may run past at into the bytes being matched, which deflate allows
                // because a decoder copies byte by byte. Ten equal bytes become one literal and a
                // match of length 9 at distance 1.
                while (length < longest && data[static_cast<size_t>(candidate + length)] ==
                                               data[static_cast<size_t>(at + length)]) {
                    length++;
                }
                // Only a strictly longer match replaces the best, so among equals the nearest
                // wins, and it never needs more distance bits.
                if (length > best_length) {
                    best_length = length;
                    best_distance = at - candidate;
                }
                candidate = previous[static_cast<size_t>(candidate)];
            }
        }
        if (best_length >= MIN_MATCH) {
            match(writer, best_length, best_distance);
            // Positions inside the match are entered too, so that later matches can start at them.
            for (int i = 0; i < best_length; i++) {
                insert(at + i);
            }
            at += best_length;
        } else {
            literal_or_length(writer, data[static_cast<size_t>(at)]);
            insert(at);
            at++;
        }
    }
    literal_or_length(writer, END_OF_BLOCK);
    // The Adler-32 that png_file appends must start on a byte boundary.
    writer.flush();
}

void put_u32_big(Bytes &out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

std::array<uint32_t, 256> crc_table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++) {
            c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

// The length counts the data alone, while the CRC covers the four type letters and the data. The
// type's terminating null is not written.
void put_chunk(Bytes &out, const char type[5], const Bytes &data)
{
    static const std::array<uint32_t, 256> table = crc_table();
    put_u32_big(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC starts with all bits set and is inverted at the end, as PNG requires.
    uint32_t crc = 0xffffffffu;
    for (size_t i = start; i < out.size(); i++) {
        crc = table[(crc ^ out[i]) & 0xffu] ^ (crc >> 8);
    }
    put_u32_big(out, crc ^ 0xffffffffu);
}

// Returns the neighbour closest to left + up - up_left. Ties go to left, then up, an order the
// decoder must share. For 10, 20 and 15 the estimate is 15, so up_left is returned.
int paeth(int left, int up, int up_left)
{
    const int estimate = left + up - up_left;
    const int to_left = std::abs(estimate - left);
    const int to_up = std::abs(estimate - up);
    const int to_up_left = std::abs(estimate - up_left);
    if (to_left <= to_up && to_left <= to_up_left) {
        return left;
    }
    return to_up <= to_up_left ? up : up_left;
}

// The rows, each behind its filter's byte: the filter whose bytes, read as signed, sum smallest.
Bytes filtered_rows(const Image &image)
{
    const size_t stride = static_cast<size_t>(image.width) * BYTES_PER_PIXEL;
    Bytes raw;
    for (const Rgb &pixel : image.pixels) {
        raw.push_back(pixel.red);
        raw.push_back(pixel.green);
        raw.push_back(pixel.blue);
    }
    Bytes rows;
    // The row above the first counts as zeros, as do the pixels left of each row.
    const Bytes zeros(stride, 0);
    for (int y = 0; y < image.height; y++) {
        const uint8_t *row = raw.data() + static_cast<size_t>(y) * stride;
        const uint8_t *above = y > 0 ? row - stride : zeros.data();
        Bytes best;
        long best_cost = -1;
        for (int filter = 0; filter < FILTERS; filter++) {
            Bytes candidate(1, static_cast<uint8_t>(filter));
            long cost = 0;
            for (size_t i = 0; i < stride; i++) {
                // Neighbours are taken from the unfiltered row, one whole pixel back, because the
                // decoder predicts from bytes it has already restored.
                const int left = i >= BYTES_PER_PIXEL ? row[i - BYTES_PER_PIXEL] : 0;
                const int up_left = i >= BYTES_PER_PIXEL ? above[i - BYTES_PER_PIXEL] : 0;
                const int predictions[FILTERS] = {0, left, above[i], (left + above[i]) / 2,
                                                  paeth(left, above[i], up_left)};
                // The difference wraps modulo 256: 5 - 250 gives 11, and the decoder's addition
                // wraps back to 5.
                const auto value = static_cast<uint8_t>(row[i] - predictions[filter]);
                candidate.push_back(value);
                cost += value < 128 ? value : 256 - value;
            }
            // A tie keeps the lower filter number; the cost of -1 lets the first filter in.
            if (best_cost < 0 || cost < best_cost) {
                best_cost = cost;
                best = candidate;
            }
        }
        rows.insert(rows.end(), best.begin(), best.end());
    }
    return rows;
}

} // namespace

Bytes png_file(const Image &image)
{
    Bytes out(std::begin(SIGNATURE), std::end(SIGNATURE));
    Bytes header;
    put_u32_big(header, static_cast<uint32_t>(image.width));
    put_u32_big(header, static_cast<uint32_t>(image.height));
    header.push_back(8); // bits per sample
    header.push_back(COLOUR_TYPE_RGB);
    header.push_back(0); // deflate
    header.push_back(0); // the adaptive filters
    header.push_back(0); // not interlaced
    put_chunk(out, "IHDR", header);

    const Bytes rows = filtered_rows(image);
    Bytes stream = {0x78, 0x01}; // a zlib stream of a 32 KB window, no dictionary
    deflate(rows, stream);
    // Adler-32 runs over the filtered rows before compression, filter bytes included. For the
    // bytes 0 and 5, a ends at 6 and b at 7, which gives 0x00070006.
    uint32_t a = 1;
    uint32_t b = 0;
    for (const uint8_t byte : rows) {
        a = (a + byte) % ADLER_MODULUS;
        b = (b + a) % ADLER_MODULUS;
    }
    put_u32_big(stream, (b << 16) | a);
    put_chunk(out, "IDAT", stream);
    put_chunk(out, "IEND", Bytes{});
    return out;
}

} // namespace media
