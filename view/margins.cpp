// Margin cropping: for the page in the view, the first line from each side that holds a run of
// more than margin_threshold dark pixels marks where content starts; the white strip before it,
// less margin_size kept pixels, becomes that side's crop margin. Nothing of the image is cut;
// the viewport fits and scrolls the page less its margins.
//
// A side without content gets margin 0, so that the page less its margins never becomes empty
// (the leftmost content column never lies right of the rightmost, and likewise for rows).
#include "view/margins.h"

#include <vector>

#include "platform/log.h"
#include "image/ibitmap.h"
#include "view/grey_rows.h"
#include "view/page_view.h"

namespace {

struct ContentRule {
    int background; // grey levels above this are white
    int threshold;  // a run longer than this is content
};

// A run of more than rule.threshold dark pixels among the n grey levels.
bool row_has_content(const uint8_t *grey, int n, ContentRule rule) {
    // A row with no more dark pixels than the threshold has no run beyond it either: counted
    // first in a loop without early exit, which compiles to vector code.
    int dark = 0;
    for (int x = 0; x < n; ++x) dark += grey[x] <= rule.background;
    if (dark <= rule.threshold) return false;
    int run = 0;
    for (int x = 0; x < n; ++x) {
        if (grey[x] > rule.background) {
            run = 0;
        } else if (++run > rule.threshold) {
            return true;
        }
    }
    return false;
}

// Columns are searched a band at a time, row after row, so the page is read in the order it
// lies in memory: every column of the band keeps its own run counter, exactly as if it were
// walked from the top on its own. The first column with content is that of the lowest index
// (or, from the right, the highest) among the band's columns that have any.
constexpr int kBandColumns = 64;

// Grey levels of columns [x0, x0 + n) of row y: the row itself for 8-bit pages.
const uint8_t *band_grey(const ibitmap *page, int y, int x0, int n, uint8_t *scratch) {
    if (page->depth == 8) return page->data + static_cast<size_t>(y) * page->scanline + x0;
    for (int i = 0; i < n; ++i) scratch[i] = static_cast<uint8_t>(get_pixel_grey(page, x0 + i, y));
    return scratch;
}

// Marks in hit[i] whether column x0 + i (0 <= i < n) holds content.
void band_content(const ibitmap *page, int x0, int n, ContentRule rule, bool *hit) {
    int run[kBandColumns] = {};
    uint8_t scratch[kBandColumns];
    for (int i = 0; i < n; ++i) hit[i] = false;
    for (int y = 0; y < page->height; ++y) {
        const uint8_t *grey = band_grey(page, y, x0, n, scratch);
        for (int i = 0; i < n; ++i) {
            run[i] = grey[i] > rule.background ? 0 : run[i] + 1;
            hit[i] = hit[i] || run[i] > rule.threshold;
        }
    }
}

int kept(int white_lines, int margin_size) {
    const int m = white_lines - margin_size;
    return m > 0 ? m : 0;
}

// The number of white lines before the first line with content, taking rows from the top
// (from_end false) or the bottom; -1 when no row holds content.
int white_rows(const ibitmap *page, bool from_end, ContentRule rule, std::vector<uint8_t> &scratch) {
    const int h = page->height;
    for (int i = 0; i < h; ++i) {
        const int y = from_end ? h - 1 - i : i;
        if (row_has_content(grey_row(page, y, scratch.data()), page->width, rule)) return i;
    }
    return -1;
}

// The number of white columns before the first column with content, taking columns from the
// left (from_end false) or the right; -1 when no column holds content.
int white_columns(const ibitmap *page, bool from_end, ContentRule rule) {
    const int w = page->width;
    bool hit[kBandColumns];
    for (int done = 0; done < w; done += kBandColumns) {
        const int n = w - done < kBandColumns ? w - done : kBandColumns;
        const int x0 = from_end ? w - done - n : done;
        band_content(page, x0, n, rule, hit);
        for (int i = 0; i < n; ++i) {
            // i-th column in search order: from the band's left, or from its right.
            if (hit[from_end ? n - 1 - i : i]) return done + i;
        }
    }
    return -1;
}

} // namespace

void detect_margins() {
    PageView &v = g_view;
    log_printf("size = %d, thresh = %d", v.margin_size, v.margin_threshold);
    v.margin_left = v.margin_right = v.margin_top = v.margin_bottom = 0;
    const ibitmap *page = v.page.get();
    if (page && v.crop_margins && page->width > 0 && page->height > 0) {
        const ContentRule rule{v.background_threshold, v.margin_threshold};
        std::vector<uint8_t> scratch(page->width);
        const int top = white_rows(page, false, rule, scratch);
        const int bottom = white_rows(page, true, rule, scratch);
        const int left = white_columns(page, false, rule);
        const int right = white_columns(page, true, rule);
        // Without content on a side (-1) the margin stays 0.
        if (top > 0) v.margin_top = kept(top, v.margin_size);
        if (bottom > 0) v.margin_bottom = kept(bottom, v.margin_size);
        if (left > 0) v.margin_left = kept(left, v.margin_size);
        if (right > 0) v.margin_right = kept(right, v.margin_size);
    }
    log_printf("l = %d, r = %d, t = %d, b = %d", v.margin_left, v.margin_right, v.margin_top,
               v.margin_bottom);
}
