// Margin detection reads columns in bands, row after row, and skips rows with too few dark
// pixels: the result must be that of the plain definition, which walks each row and each
// column pixel by pixel through the checked accessor and stops at the first line with content.
#include <gtest/gtest.h>

#include <random>

#include "image/ibitmap.h"
#include "tests/view/margins_fixture.h"
#include "tests/view/panels_pages.h"
#include "view/margins.h"
#include "view/page_view.h"

namespace {

using marginstest::Margins;

// Whether line i (a row when rows is set, else a column) holds a run of more than threshold
// dark pixels.
bool line_has_content(const ibitmap *page, bool rows, int i, int threshold, int background) {
    const int n = rows ? page->width : page->height;
    int run = 0;
    for (int j = 0; j < n; ++j) {
        const int grey = rows ? get_pixel_grey(page, j, i) : get_pixel_grey(page, i, j);
        run = grey > background ? 0 : run + 1;
        if (run > threshold) return true;
    }
    return false;
}

// White lines before the first line with content from one side, less the kept size; 0 when
// there is none.
int plain_side(const ibitmap *page, bool rows, bool from_end, int size, int threshold, int background) {
    const int lines = rows ? page->height : page->width;
    for (int i = 0; i < lines; ++i) {
        if (line_has_content(page, rows, from_end ? lines - 1 - i : i, threshold, background))
            return i - size > 0 ? i - size : 0;
    }
    return 0;
}

Margins plain(const ibitmap *page, int size, int threshold, int background) {
    return {plain_side(page, false, false, size, threshold, background),
            plain_side(page, false, true, size, threshold, background),
            plain_side(page, true, false, size, threshold, background),
            plain_side(page, true, true, size, threshold, background)};
}


// A white page of any depth with a few dark and grey strokes (short and long, horizontal and
// vertical) at random places, so that content starts inside a band, at band edges, or not at
// all on some sides.
pagetest::Page random_page(std::mt19937 &rng, int w, int h, int depth, int strokes) {
    pagetest::Page page(new_ibitmap(w, h, depth));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) set_pixel_rgb(page.get(), x, y, 255, 255, 255, true);
    for (int s = 0; s < strokes; ++s) {
        const bool across = rng() % 2;
        const int len = 1 + static_cast<int>(rng() % 12);
        const int x0 = static_cast<int>(rng() % static_cast<unsigned>(w));
        const int y0 = static_cast<int>(rng() % static_cast<unsigned>(h));
        const int level = static_cast<int>(rng() % 256);
        for (int i = 0; i < len; ++i) {
            const int x = across ? x0 + i : x0, y = across ? y0 : y0 + i;
            if (x < w && y < h) set_pixel_rgb(page.get(), x, y, level, level / 2, 255 - level, true);
        }
    }
    return page;
}

TEST(MarginBands, GiveThePlainDefinitionOnRandomPages) {
    std::mt19937 rng(2024);
    struct Shape {
        int w, h, strokes;
    } shapes[] = {{1, 9, 3}, {63, 20, 4}, {64, 17, 6}, {65, 31, 2}, {130, 40, 8}, {200, 23, 1}, {157, 66, 0}};
    for (int depth : {4, 8, 24, 32})
        for (const Shape &s : shapes)
            for (int trial = 0; trial < 6; ++trial) {
                pagetest::Page page = random_page(rng, s.w, s.h, depth, s.strokes);
                for (int threshold : {0, 2, 4, 8})
                    for (int background : {220, 168, 127}) {
                        const int size = 2 << (trial % 3);
                        ASSERT_EQ(marginstest::detect(page.get(), size, threshold, background),
                                  plain(page.get(), size, threshold, background))
                            << "depth " << depth << " " << s.w << "x" << s.h << " trial " << trial
                            << " threshold " << threshold << " background " << background;
                    }
            }
}

} // namespace
