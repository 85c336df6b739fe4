// Opening a picture file for a decoder that reads through stdio (the PNG and JPEG loaders).
#pragma once

#include <cstddef>
#include <cstdio>

// The stdio buffer of a picture file being decoded: a page of a few hundred kilobytes is read
// in a few system calls instead of one for every 4 KB piece the decoding library asks for.
inline constexpr size_t kPictureReadBufferBytes = 64 * 1024;

// Opens path for binary reading with a buffer of kPictureReadBufferBytes (the C library's own
// buffer when that one cannot be set); null when the file cannot be opened.
FILE *open_picture_file(const char *path);
