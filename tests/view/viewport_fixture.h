// Shared set-up of the page-view tests: a fresh view record in a 600 x 800 screen area, fresh
// device facts, and 8-bit pages made in a few lines.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/devcaps.h"
#include "image/ibitmap.h"
#include "view/page_view.h"

namespace viewtest {

// A page as the view holds it: shared, released with free().
using Bitmap = std::shared_ptr<ibitmap>;

// A w x h 8-bit page of one grey level (white by default).
inline Bitmap grey_page(int w, int h, unsigned char level = 255) {
    Bitmap bm(new_ibitmap(w, h, 8), std::free);
    if (bm) std::memset(bm->data, level, static_cast<size_t>(bm->scanline) * bm->height);
    return bm;
}

// Paints the rectangle x, y, w, h of an 8-bit page with one grey level.
inline void fill(ibitmap *bm, int x, int y, int w, int h, unsigned char level) {
    for (int r = y; r < y + h; ++r)
        std::memset(bm->data + static_cast<size_t>(r) * bm->scanline + x, level,
                    static_cast<size_t>(w));
}

// A view as start-up leaves it: step 0.75, screen area 0, 0, W, H, the given fit code.
inline void reset_view(FitMode fit_mode = kFitActual, int W = 600, int H = 800) {
    g_view = PageView{};
    g_view.step = 0.75;
    g_view.fit_mode = fit_mode;
    set_screen_area(0, 0, W, H);
}

inline void reset_devcaps() { g_devcaps = DevCaps{}; }

} // namespace viewtest
