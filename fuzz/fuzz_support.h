// Helpers the fuzz targets share: a read-back of every row's ends so that a decoded buffer
// shorter than its header claims is caught at once.
#pragma once

#include "image/ibitmap.h"

namespace fuzzsupport {

// Reads the first and last pixel of every row of bm (not null).
inline void read_row_ends(const ibitmap *bm) {
    static volatile unsigned sink = 0;
    unsigned sum = 0;
    for (int y = 0; y < bm->height; ++y)
        sum += unsigned(get_pixel_grey(bm, 0, y) + get_pixel_grey(bm, bm->width - 1, y));
    sink = sum; // keeps the loop from being optimised away
    (void)sink;
}

} // namespace fuzzsupport
