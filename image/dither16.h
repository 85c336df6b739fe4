// Ordered dithering of an 8-bit grey picture to the 16 grey levels of an e-paper panel
// (n x 17). Each pixel becomes one of the two levels around its value, decided by its place in
// an 8 x 8 threshold pattern: a level the panel can show passes through unchanged (white paper
// and black ink stay exactly so, text edges do not smear), a flat grey between two levels
// becomes an even fine pattern of those two, and no error travels to the neighbours, so
// nothing wanders over flat areas. Each of the 17 values from one level to the next gets its
// own share of the 64 pattern places, so the mean over a pattern cell follows the input to
// within an eighth of a grey step and a smooth gradient does not band.
#pragma once

#include "platform/inkview.h"

// In place; only depth 8 is dithered (false, nothing changed, for any other depth). Pixel
// (x, y) takes the pattern's place of (x + phase_x, y + phase_y): a part of a larger picture
// is dithered as it would be within the whole.
bool dither_to_16_levels(ibitmap &grey, int phase_x = 0, int phase_y = 0);

// The level (0..15) of one pixel by the plain definition: value v at column x, row y.
int dithered_level(int v, int x, int y);
