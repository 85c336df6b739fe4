// Panel detection: the page's grey levels are classified once into the work mask (white or
// dark), the white background reachable from the middle of each edge is filled, and every
// remaining connected area is measured in one row-major scan. Areas larger than an eighth of
// the page in both dimensions are panels; they are sorted into reading order.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#include "view/flood_fill.h"
#include "view/grey_rows.h"
#include "view/panels.h"

bool panels_sorted_left_to_right = true;

namespace {

// Writes kMaskUnvisitedWhite for pixels brighter than the threshold, kMaskUnvisited otherwise.
void classify(const ibitmap *page, uint8_t background_threshold, uint8_t *mask) {
    const int w = page->width;
    std::vector<uint8_t> scratch(static_cast<size_t>(w));
    for (int y = 0; y < page->height; ++y) {
        const uint8_t *grey = grey_row(page, y, scratch.data());
        uint8_t *out = mask + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x)
            out[x] = grey[x] > background_threshold ? kMaskUnvisitedWhite : kMaskUnvisited;
    }
}

// From (x, y) in steps of (dx, dy) while inside the page: a visited pixel ends the walk, a
// white one starts the background fill and ends it, a dark one is passed over.
bool walk_to_background(FillGrid &grid, int x, int y, int dx, int dy) {
    for (; x >= 0 && y >= 0 && x < grid.width && y < grid.height; x += dx, y += dy) {
        const uint8_t m = grid.mask[static_cast<size_t>(y) * static_cast<size_t>(grid.width) +
                                    static_cast<size_t>(x)];
        if (m == kMaskUnvisited) continue;
        if (m != kMaskUnvisitedWhite) return true;
        FillBox box;
        return flood_fill(grid, x, y, kMaskBackground, FillMode::background, box);
    }
    return true;
}

bool mark_background(FillGrid &grid) {
    const int w = grid.width, h = grid.height;
    return walk_to_background(grid, w / 2, 0, 0, 1) && walk_to_background(grid, 0, h / 2, 1, 0) &&
           walk_to_background(grid, w - 1, h / 2, -1, 0) &&
           walk_to_background(grid, w / 2, h - 1, 0, -1);
}

bool measure_areas(FillGrid &grid, std::vector<Rect16> &panels) {
    const int w = grid.width, h = grid.height;
    const int min_w = w / 8, min_h = h / 8;
    for (int y = 0; y < h; ++y) {
        const uint8_t *row = grid.mask + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            if (!mask_unvisited(row[x])) continue;
            FillBox box;
            if (!flood_fill(grid, x, y, kMaskArea, FillMode::area, box)) return false;
            if (box.w > min_w && box.h > min_h) {
                panels.push_back(Rect16{static_cast<int16_t>(box.x), static_cast<int16_t>(box.y),
                                           static_cast<int16_t>(box.w),
                                           static_cast<int16_t>(box.h)});
            }
        }
    }
    return true;
}

} // namespace

bool find_page_panels(const ibitmap *page, uint8_t background_threshold, bool left_to_right,
                      std::vector<uint8_t> &mask, std::vector<Rect16> &panels) {
    panels.clear();
    if (!page || page->width == 0 || page->height == 0) return false;
    // Panel rectangles hold signed 16-bit values.
    constexpr int kMaxSide = std::numeric_limits<int16_t>::max();
    if (page->width > kMaxSide || page->height > kMaxSide) return false;
    const uint64_t pixels = uint64_t{page->width} * uint64_t{page->height};
    if (pixels > std::numeric_limits<size_t>::max()) return false;
    bool ok = true;
    try {
        mask.assign(static_cast<size_t>(pixels), kMaskUnvisited);
        classify(page, background_threshold, mask.data());
        FillGrid grid;
        grid.mask = mask.data();
        grid.width = page->width;
        grid.height = page->height;
        ok = mark_background(grid) && measure_areas(grid, panels);
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    std::vector<uint8_t>().swap(mask);
    if (!ok) {
        panels.clear();
        return false;
    }
    sort_panels(panels, left_to_right);
    return true;
}

void detect_panels() {
    PageView &v = g_view;
    const bool left_to_right = v.reading_direction == kDirRight;
    if (v.panel_mode && !v.panels.empty() && panels_sorted_left_to_right == left_to_right) {
        show_current_panel();
        return;
    }
    panels_sorted_left_to_right = left_to_right;
    v.panels.clear();
    v.current_panel = 0;
    if (!find_page_panels(v.page.get(), v.background_threshold, left_to_right, v.fill_mask, v.panels))
        v.panels.clear();
    v.panel_mode = !v.panels.empty();
    if (v.panel_mode) show_current_panel();
}
