// Rows of 8-bit colour pixels from a decoding library stored into a page buffer of the output
// depth: grey (depth 8) or blue-green-red (depth 24). Alpha is laid over white, as paper is.
#pragma once

#include <cstdint>

#include "platform/inkview.h"

enum class ColourLayout { rgb, rgba, bgr };

// Stores width pixels of src (in layout) into row y of bm, which has depth 8 or 24.
void store_colour_row(ibitmap *bm, int y, const uint8_t *src, ColourLayout layout);
