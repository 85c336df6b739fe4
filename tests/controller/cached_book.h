// The controller tests' book in the view: fresh application state and settings, and a folder
// book whose pages are all cached, shown.
#pragma once

#include <string>
#include <vector>

#include "settings/current_settings.h"
#include "book/book.h"
#include "controller/app_state.h"
#include "controller/show_page.h"
#include "tests/support/test_support.h"
#include "tests/view/viewport_fixture.h"

namespace viewtest {

inline void reset_app() {
    g_app = AppState{};
    g_settings = Settings{};
    reset_devcaps();
}

// A folder book of count pages, all w x h white PNG files, the current page and both
// neighbours already cached (so that turning one page decodes nothing), shown in the view.
inline void open_cached_book(int count, int current, int w, int h) {
    clear_page();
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
    auto cache = [&](SharedPage &slot, int index) {
        if (index >= 0 && index < count) slot = grey_page(w, h);
    };
    cache(g_book.previous_bitmap, current - 1);
    cache(g_book.current_bitmap, current);
    cache(g_book.next_bitmap, current + 1);
    show_page(g_book.current_bitmap);
}

inline void close_book() {
    clear_page();
    drop_cached_pages();
    g_book.pages.clear();
    g_book.current = -1;
}

} // namespace viewtest
