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
    kImageBmp = 5
};

// Bytes of the longest signature: content shorter than this is never a picture.
inline constexpr size_t kImageHeaderBytes = 8;

// header: the first 8 bytes of a file (shorter is read as far as given; unknown beyond).
ImageType detect_image_type(const unsigned char *header, size_t length = 8);
// 0 for an empty path, a file that cannot be opened or holds fewer than 8 bytes. Never blocks
// on a FIFO or device file.
ImageType detect_file_image_type(const std::string &path);

bool ends_with_nocase(const std::string &name, const std::string &suffix);
bool has_image_extension(const std::string &name);
