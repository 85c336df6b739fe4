// Scanline fill: a popped pixel is extended to the left end of its run, the run is filled to
// its right end, and one pixel is pushed for every stretch of qualifying pixels directly above
// and below the run. Each stack entry is one pixel index (y x width + x).
#include "view/flood_fill.h"

#include <cstddef>
#include <new>

namespace {

template <typename Qualifies>
bool fill_spans(FillGrid &g, int sx, int sy, uint8_t new_value, Qualifies qualifies,
                FillBox &box) {
    const int w = g.width;
    const int h = g.height;
    int x0 = sx, x1 = sx, y0 = sy, y1 = sy; // inclusive bounds of the filled pixels
    box = FillBox{sx, sy, 1, 1};
    if (qualifies(new_value)) return true;
    std::vector<uint32_t> &stack = g.stack;
    stack.clear();
    try {
        stack.push_back(static_cast<uint32_t>(sy) * static_cast<uint32_t>(w) +
                        static_cast<uint32_t>(sx));
        while (!stack.empty()) {
            const uint32_t index = stack.back();
            stack.pop_back();
            const int y = static_cast<int>(index / static_cast<uint32_t>(w));
            int x = static_cast<int>(index - static_cast<uint32_t>(y) * static_cast<uint32_t>(w));
            uint8_t *row = g.mask + static_cast<size_t>(y) * static_cast<size_t>(w);
            while (x >= 0 && qualifies(row[x])) --x;
            ++x;
            if (x >= w || !qualifies(row[x])) continue;
            uint8_t *above = y > 0 ? row - w : nullptr;
            uint8_t *below = y < h - 1 ? row + w : nullptr;
            const uint32_t above_base = static_cast<uint32_t>(y - 1) * static_cast<uint32_t>(w);
            const uint32_t below_base = static_cast<uint32_t>(y + 1) * static_cast<uint32_t>(w);
            bool span_above = false;
            bool span_below = false;
            const int start = x;
            for (; x < w && qualifies(row[x]); ++x) {
                row[x] = new_value;
                if (above) {
                    const bool q = qualifies(above[x]);
                    if (!span_above && q) {
                        stack.push_back(above_base + static_cast<uint32_t>(x));
                        span_above = true;
                    } else if (span_above && !q) {
                        span_above = false;
                    }
                }
                if (below) {
                    const bool q = qualifies(below[x]);
                    if (!span_below && q) {
                        stack.push_back(below_base + static_cast<uint32_t>(x));
                        span_below = true;
                    } else if (span_below && !q) {
                        span_below = false;
                    }
                }
            }
            if (start < x0) x0 = start;
            if (x - 1 > x1) x1 = x - 1;
            if (y < y0) y0 = y;
            if (y > y1) y1 = y;
        }
    } catch (const std::bad_alloc &) {
        stack.clear();
        stack.shrink_to_fit();
        return false;
    }
    box = FillBox{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return true;
}

} // namespace

bool flood_fill(FillGrid &grid, int x, int y, uint8_t new_value, FillMode mode, FillBox &box) {
    if (mode == FillMode::background) {
        return fill_spans(grid, x, y, new_value,
                          [](uint8_t m) { return m == kMaskUnvisitedWhite; }, box);
    }
    return fill_spans(grid, x, y, new_value, [](uint8_t m) { return mask_unvisited(m); }, box);
}
