// Opening a picture file for a decoder that reads through stdio (the PNG and JPEG loaders).
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

// The stdio buffer of a picture file being decoded: a page of a few hundred kilobytes is read
// in a few system calls instead of one for every 4 KB piece the decoding library asks for.
inline constexpr size_t kPictureReadBufferBytes = 64 * 1024;

// The read buffer of an open picture file. The C library takes a buffer size only together
// with a buffer of the caller's, which must outlive the FILE: declare it before the FILE*.
using PictureReadBuffer = std::unique_ptr<char[]>;

// Opens path for binary reading through buffer, made kPictureReadBufferBytes long (the C
// library's own buffer when that memory cannot be had); null when the file cannot be opened.
FILE *open_picture_file(const char *path, PictureReadBuffer &buffer);
