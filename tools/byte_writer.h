// byte_writer.h -- little-endian byte buffers, shared by the file-format writers.
#ifndef ORBITSHARD_MEDIA_BYTE_WRITER_H
#define ORBITSHARD_MEDIA_BYTE_WRITER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace media {

using Bytes = std::vector<uint8_t>;

void put_u8(Bytes &out, uint32_t value);
void put_u16(Bytes &out, uint32_t value);
void put_u32(Bytes &out, uint32_t value);
// Writes `text` into exactly `width` bytes, cut or padded with zeros.
void put_text(Bytes &out, const std::string &text, size_t width);
// Overwrites two bytes at `at` (for offsets known only later).
void patch_u16(Bytes &out, size_t at, uint32_t value);
// Pads with zeros to the next multiple of `alignment`.
void pad_to(Bytes &out, size_t alignment);

} // namespace media

#endif
