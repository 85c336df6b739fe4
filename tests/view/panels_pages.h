// Small drawn pages for the margin and panel tests: a bitmap of one grey level with filled
// rectangles, in any depth the pixel accessors handle.
#pragma once

#include <cstdlib>
#include <memory>

#include "image/ibitmap.h"

namespace pagetest {

struct FreeBitmap {
    void operator()(ibitmap *bm) const { std::free(bm); }
};
using Page = std::unique_ptr<ibitmap, FreeBitmap>;

inline void fill(ibitmap *bm, int x0, int y0, int x1, int y1, int grey) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            set_pixel_rgb(bm, x, y, grey, grey, grey);
}

// A w x h page of one grey level (8-bit unless depth says otherwise).
inline Page blank(int w, int h, int grey = 255, int depth = 8) {
    Page p(new_ibitmap(w, h, depth));
    if (p) fill(p.get(), 0, 0, w - 1, h - 1, grey);
    return p;
}

// Inclusive corners.
inline void rect(const Page &p, int x0, int y0, int x1, int y1, int grey = 0) {
    fill(p.get(), x0, y0, x1, y1, grey);
}

} // namespace pagetest
