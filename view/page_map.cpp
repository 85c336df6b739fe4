// The page map of the status bar: a small 8-bit picture, a coarse sampling of the page at its
// position, dark where the sample lies inside the screen area. Made once, rebuilt at every
// status-bar paint, freed at exit. A few hundred samples per rebuild.
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/ibitmap.h"
#include "platform/devcaps.h"
#include "view/page_view.h"
#include "view/render.h"

namespace {

ibitmap *g_page_map = nullptr;
bool g_page_map_failed = false; // the allocation failed once; it is not retried every paint

// An 8-bit picture buffer of the page map's size (rows padded as every buffer's), cleared.
ibitmap *create_page_map() {
    const uint16_t width =
        static_cast<uint16_t>(g_devcaps.pagemap_margin + g_devcaps.pagemap_width);
    const uint16_t height = static_cast<uint16_t>(g_devcaps.pagemap_height);
    ibitmap *map = new_ibitmap(width, height, 8);
    if (!map) return nullptr;
    std::memset(map->data, g_devcaps.pagemap_clear, size_t(map->scanline) * map->height);
    return map;
}

} // namespace

const ibitmap *page_map() { return g_page_map; }

void rebuild_page_map() {
    if (!g_page_map && !g_page_map_failed) {
        g_page_map = create_page_map();
        g_page_map_failed = g_page_map == nullptr;
    }
    ibitmap *map = g_page_map;
    if (!map) return;

    const PageView &v = g_view;
    const Rect16 &a = v.screen_area;
    const Rect16 &p = v.page_rect;
    const int pw = g_devcaps.pagemap_width, ph = g_devcaps.pagemap_height;
    const int m = g_devcaps.pagemap_margin;
    // Whole-number ratios: the map samples the page coarsely. An axis of size 0 has none.
    const double xr = pw > 0 ? static_cast<double>(p.w / pw) : 0.0;
    const double yr = ph > 0 ? static_cast<double>(p.h / ph) : 0.0;

    // Only the columns and rows that lie inside the bitmap are written (the sizes of the
    // override file are taken as they are, the bitmap's as 16 bits).
    const int first_col = m < 0 ? -m : 0;
    const int cols = pw < map->width - m ? pw : map->width - m;
    const int rows = ph < map->height ? ph : map->height;
    std::vector<unsigned char> column_inside(cols > 0 ? static_cast<size_t>(cols) : 0);
    for (int c = first_col; c < cols; ++c) {
        const int sx = trunc_to_int((c + 0.5) * xr + 0.5) + p.x;
        column_inside[static_cast<size_t>(c)] = a.x <= sx && sx < a.x + a.w;
    }
    for (int r = 0; r < rows; ++r) {
        const int sy = trunc_to_int((r + 0.5) * yr + 0.5) + p.y;
        const bool row_inside = a.y <= sy && sy < a.y + a.h;
        unsigned char *row = map->data + static_cast<size_t>(r) * map->scanline;
        for (int c = first_col; c < cols; ++c)
            row[m + c] = row_inside && column_inside[static_cast<size_t>(c)]
                             ? g_devcaps.pagemap_fore
                             : g_devcaps.pagemap_back;
    }
}

void free_page_map() {
    recycle_ibitmap(g_page_map);
    g_page_map = nullptr;
    g_page_map_failed = false;
}
