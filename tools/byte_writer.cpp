// byte_writer.cpp -- little-endian byte buffers.
#include "byte_writer.h"

namespace media {

void put_u8(Bytes &out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFFu));
}

// Low byte first: 0x1234 becomes 34 12. Bits above the sixteenth are dropped by the mask in
// `put_u8`.
void put_u16(Bytes &out, uint32_t value)
{
    put_u8(out, value);
    put_u8(out, value >> 8);
}

void put_u32(Bytes &out, uint32_t value)
{
    put_u16(out, value);
    put_u16(out, value >> 16);
}

void put_text(Bytes &out, const std::string &text, size_t width)
{
    for (size_t i = 0; i < width; i++) {
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
}

// Both bytes must already have been written: `at()` throws beyond the end and does not grow the
// buffer.
void patch_u16(Bytes &out, size_t at, uint32_t value)
{
    out.at(at) = static_cast<uint8_t>(value & 0xFFu);
    out.at(at + 1) = static_cast<uint8_t>((value >> 8) & 0xFFu);
}

// `alignment` must not be zero; an empty buffer stays empty.
void pad_to(Bytes &out, size_t alignment)
{
    while (out.size() % alignment != 0) {
        out.push_back(0);
    }
}

} // namespace media
