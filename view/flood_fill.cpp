// Scanline fill: a popped pixel is extended to the left end of its run, the run is filled to
// its right end, and one pixel is pushed for every stretch of qualifying pixels directly above
// and below the run. Each stack entry is one pixel index (y x width + x). The run, its fill
// and the two neighbour rows are each a plain loop of their own.
#include "view/flood_fill.h"

#include <cstddef>
#include <new>

namespace {

// Pushes base + i for every i in [from, to) that qualifies while i - 1 does not (or is from - 1).
template <typename Qualifies>
void push_stretches(std::vector<uint32_t> &stack, const uint8_t *line, uint32_t base, int from,
                    int to, Qualifies qualifies) {
    bool inside = false;
    for (int i = from; i < to; ++i) {
        const bool q = qualifies(line[i]);
        if (q && !inside) stack.push_back(base + static_cast<uint32_t>(i));
        inside = q;
    }
}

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
            // The run [start, x) is filled at once; then one pixel is pushed for the first
            // pixel of every stretch of qualifying pixels above it and below it. Rows y - 1
            // and y + 1 are not changed by filling row y, so looking at them after the fill
            // finds the same stretches as looking pixel by pixel during it.
            const int start = x;
            while (x < w && qualifies(row[x])) ++x;
            for (int i = start; i < x; ++i) row[i] = new_value;
            if (y > 0)
                push_stretches(stack, row - w, static_cast<uint32_t>(y - 1) * static_cast<uint32_t>(w),
                               start, x, qualifies);
            if (y < h - 1)
                push_stretches(stack, row + w, static_cast<uint32_t>(y + 1) * static_cast<uint32_t>(w),
                               start, x, qualifies);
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
