// bmp_writer.h -- uncompressed 24-bit Windows bitmaps from an RGB picture.
#ifndef ORBITSHARD_MEDIA_BMP_WRITER_H
#define ORBITSHARD_MEDIA_BMP_WRITER_H

#include <cstdint>
#include <vector>

#include "byte_writer.h"

namespace media {

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// A picture in rows from the top, left to right.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, Rgb{0, 0, 0}) {}
    Rgb &at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgb &at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Bytes bmp_file(const Image &image);

} // namespace media

#endif
