// bmp_writer.cpp -- file header, 40-byte info header, then rows from the bottom up in
// blue-green-red order, each padded to four bytes.
#include "bmp_writer.h"

namespace media {

namespace {

constexpr uint32_t FILE_HEADER_SIZE = 14;
constexpr uint32_t INFO_HEADER_SIZE = 40;
constexpr uint32_t PLANES = 1;
constexpr uint32_t BITS_PER_PIXEL = 24;
constexpr uint32_t COMPRESSION_NONE = 0;
constexpr uint32_t PIXELS_PER_METRE = 2835; // 72 dots per inch

} // namespace

Bytes bmp_file(const Image &image)
{
    // Rounds the row up to a multiple of four bytes: a width of 3 needs 9 bytes and gets (9 + 3) /
    // 4 * 4 = 12, while a width of 320 needs 960 and gets no padding.
    const uint32_t row_size = (static_cast<uint32_t>(image.width) * 3 + 3) / 4 * 4;
    const uint32_t pixel_size = row_size * static_cast<uint32_t>(image.height);
    const uint32_t pixel_offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
    Bytes out;
    put_text(out, "BM", 2);
    // Sizes go out before the pixels and are not patched later, so the loops below must write
    // exactly `pixel_size` bytes.
    put_u32(out, pixel_offset + pixel_size);
    put_u32(out, 0);
    put_u32(out, pixel_offset);
    put_u32(out, INFO_HEADER_SIZE);
    put_u32(out, static_cast<uint32_t>(image.width));
    put_u32(out, static_cast<uint32_t>(image.height));
    put_u16(out, PLANES);
    put_u16(out, BITS_PER_PIXEL);
    put_u32(out, COMPRESSION_NONE);
    put_u32(out, pixel_size);
    put_u32(out, PIXELS_PER_METRE);
    put_u32(out, PIXELS_PER_METRE);
    put_u32(out, 0);
    put_u32(out, 0);
    for (int y = image.height - 1; y >= 0; y--) {
        const size_t row_start = out.size();
        for (int x = 0; x < image.width; x++) {
            const Rgb &pixel = image.at(x, y);
            put_u8(out, pixel.blue);
            put_u8(out, pixel.green);
            put_u8(out, pixel.red);
        }
        // Counted from `row_start`, not from the buffer's start: the headers take 54 bytes, which
        // is no multiple of four, so `pad_to` would misalign each row.
        while (out.size() - row_start < row_size) {
            put_u8(out, 0);
        }
    }
    return out;
}

} // namespace media
