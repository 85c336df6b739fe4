// The one entry point through which pages are decoded, and the five decoders behind it.
#pragma once

#include <string>

#include "image/adjustments.h"
#include "platform/inkview.h"

// Detects the content, decodes it with the matching loader (a 10 x 10 blank bitmap for
// unknown content), applies the adjustment table. Null when the decoder fails. Caller frees.
ibitmap *load_image_file(const AdjustmentTable &table, const std::string &path);

ibitmap *read_png_file(const char *path);
ibitmap *read_jpeg_file(const char *path);
ibitmap *read_tiff_file(const char *path);
ibitmap *read_bmp_file(const char *path);
ibitmap *read_gif_file(const char *path);
