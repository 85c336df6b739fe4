// Shared set-up of the page-view tests: a fresh view record in a 600 x 800 screen area, fresh
// application state and settings, and 8-bit pages made in a few lines.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/app_state.h"
#include "platform/devcaps.h"
#include "image/ibitmap.h"
#include "view/page_view.h"

namespace viewtest {

struct FreeBitmap {
    void operator()(ibitmap *bm) const { std::free(bm); }
};
using Bitmap = std::unique_ptr<ibitmap, FreeBitmap>;

// A w x h 8-bit page of one grey level (white by default).
inline Bitmap grey_page(int w, int h, unsigned char level = 255) {
    Bitmap bm(new_ibitmap(w, h, 8));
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
inline void reset_view(int fit_mode = kFitActual, int W = 600, int H = 800) {
    g_view = PageView{};
    g_view.step = 0.75;
    g_view.fit_mode = fit_mode;
    set_screen_area(0, 0, W, H);
}

inline void reset_app() {
    g_app = AppState{};
    g_settings = Settings{};
    g_devcaps = DevCaps{};
}

} // namespace viewtest

#include <string>
#include <vector>

#include "book/book.h"
#include "tests/support/test_support.h"
#include "view/render.h"

namespace viewtest {

// A folder book of count pages, all w x h white PNG files, the current page and both
// neighbours already cached (so that turning one page decodes nothing), shown in the view.
inline void open_cached_book(int count, int current, int w, int h) {
    release_page();
    drop_cached_pages();
    g_book.kind = BookKind::none;
    g_book.base_folder = lmqtest::make_temp_dir("lmq-book") + "/";
    g_book.pages.clear();
    const std::vector<unsigned char> white = lmqtest::solid_grey(w, h, 255);
    for (int i = 0; i < count; ++i) {
        g_book.pages.push_back("page" + std::to_string(i) + ".png");
        lmqtest::write_png_grey(g_book.base_folder + g_book.pages.back(), w, h, white);
    }
    g_book.current = current;
    auto cache = [&](BitmapPtr &slot, int index) {
        if (index >= 0 && index < count) slot.reset(grey_page(w, h).release());
    };
    cache(g_book.previous_bitmap, current - 1);
    cache(g_book.current_bitmap, current);
    cache(g_book.next_bitmap, current + 1);
    show_page(g_book.current_bitmap.get());
}

inline void close_book() {
    release_page();
    drop_cached_pages();
    g_book.pages.clear();
    g_book.current = -1;
}

} // namespace viewtest
