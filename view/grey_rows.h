// Grey levels of whole rows of a page, for the detectors that read every pixel. Gives for each
// pixel exactly what get_pixel_grey gives, without a call per pixel: 8-bit rows are handed out
// in place, other depths are converted into a caller's buffer.
#pragma once

#include <cstdint>

#include "platform/inkview.h"

// The grey levels of row y (0 <= y < height) of bm: a pointer into the bitmap for 8-bit pages,
// otherwise into scratch, which must hold bm->width bytes. Depths the pixel accessors do not
// handle read as 0, like get_pixel_grey.
const uint8_t *grey_row(const ibitmap *bm, int y, uint8_t *scratch);
