// Picture detection: by content (first bytes) and by name (extension).
#pragma once

#include <cstddef>
#include <string>

enum ImageType {
    kImageUnknown = 0,
    kImageGif = 1,
    kImageTiff = 2,
    kImageJpeg = 3,
    kImagePng = 4,
    kImageBmp = 5,
    kImageWebp = 6,
    kImageAvif = 7
};

// Content shorter than this is never a picture, whatever it starts with.
inline constexpr size_t kImageHeaderBytes = 8;
// The first bytes detection looks at: the RIFF header of a WebP file, and an AVIF file's type
// box up to its fourth compatible brand.
inline constexpr size_t kImageProbeBytes = 32;

// header: the first bytes of a file, up to kImageProbeBytes (fewer are read as far as given).
ImageType detect_image_type(const unsigned char *header, size_t length);
// 0 for an empty path, a file that cannot be opened or holds fewer than kImageHeaderBytes.
// Never blocks on a FIFO or device file.
ImageType detect_file_image_type(const std::string &path);

bool ends_with_nocase(const std::string &name, const std::string &suffix);
bool has_image_extension(const std::string &name);
