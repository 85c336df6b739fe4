// Rows of 8-bit colour pixels from a decoding library stored into a page buffer of the output
// depth: grey (depth 8) or blue-green-red (depth 24). Alpha is laid over white, as paper is.
#pragma once

#include <cstdint>

#include "platform/inkview.h"

enum class ColourLayout { rgb, rgba, bgr };

// Stores width pixels of src (in layout) into row y of bm, which has depth 8 or 24.
void store_colour_row(ibitmap *bm, int y, const uint8_t *src, ColourLayout layout);

// Grey straight from a decoder's luma plane, with no colour conversion at all: the luma of
// these formats is the weighted sum of red, green and blue that the grey of every other
// decoder is. Studio-swing luma (16 to 235) is stretched to 0 to 255.
enum class LumaRange { full, studio };
// Stores width luma samples into row y of bm (depth 8); alpha, when given, lays them over white.
void store_luma_row(ibitmap *bm, int y, const uint8_t *luma, const uint8_t *alpha,
                    LumaRange range);
