// media_check.h -- the media files measured against what the game ships, before any library
// parses them: a header that lies about its sizes can make a loader take gigabytes or spin.
#ifndef ORBITSHARD_MEDIA_CHECK_H
#define ORBITSHARD_MEDIA_CHECK_H

#include <cstddef>
#include <cstdint>

constexpr int32_t ICON_SIZE = 32; // the window icon is ICON_SIZE x ICON_SIZE
// The largest effect file taken: ten times the longest shipped (102 KB), yet the mixer's copy of
// it in its own format stays within some 25 MB however slow and narrow its samples.
constexpr size_t EFFECT_SIZE_MAX = 1024 * 1024;

// Each takes a whole file of `size` bytes and returns null when it is fit for its loader, or a
// one-line reason why not.
// An uncompressed (or bit-field) BMP of exactly `width` x `height` pixels, 1 to 32 bits each.
const char *check_bmp(const uint8_t *bytes, size_t size, int32_t width, int32_t height);
// A RIFF/WAVE file of plain PCM: 8 or 16 bits, mono or stereo, 8000 to 96000 samples a second,
// of at most EFFECT_SIZE_MAX bytes.
const char *check_wav(const uint8_t *bytes, size_t size);
// An S3M module whose orders, instruments, samples and patterns all lie inside the file, and
// whose first bytes no other music decoder of the mixer claims.
const char *check_s3m(const uint8_t *bytes, size_t size);

enum class MediaKind { BACKGROUND, ICON, EFFECT, MUSIC };

// Reads the file at `path` and checks it as `kind`: null when nothing speaks against handing it
// to its loader, else the reason (also for anything but a regular file, such as a FIFO a loader
// would wait on). A file that cannot be opened is left to the loader, which reports it.
const char *check_media_file(const char *path, MediaKind kind);

#endif
