// Speed of panel and margin detection on a 2000 x 3000 8-bit comic page: twelve framed panels
// with busy insides and white gutters. Run by hand from an optimised build without sanitizers:
//   panels_bench [runs]
// Prints Mpixel/s of panel detection and the time of margin detection with content near the
// edges and on a blank page.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "image/ibitmap.h"
#include "view/margins.h"
#include "view/page_view.h"
#include "view/panels.h"

namespace {

ibitmap *comic_page(int w, int h) {
    ibitmap *bm = new_ibitmap(w, h, 8);
    if (!bm) return nullptr;
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        unsigned char *row = bm->data + static_cast<size_t>(y) * bm->scanline;
        for (int x = 0; x < w; ++x) row[x] = 255;
    }
    const int cols = 3, rows = 4, gutter = 40;
    const int pw = (w - gutter * (cols + 1)) / cols, ph = (h - gutter * (rows + 1)) / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int x0 = gutter + c * (pw + gutter), y0 = gutter + r * (ph + gutter);
            for (int y = y0; y < y0 + ph; ++y) {
                unsigned char *row = bm->data + static_cast<size_t>(y) * bm->scanline;
                for (int x = x0; x < x0 + pw; ++x) {
                    const bool frame = x < x0 + 4 || x >= x0 + pw - 4 || y < y0 + 4 || y >= y0 + ph - 4;
                    seed = seed * 1664525u + 1013904223u;
                    row[x] = frame ? 0 : static_cast<unsigned char>((seed >> 24) < 128 ? 255 : seed >> 24);
                }
            }
        }
    }
    return bm;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const int w = 2000, h = 3000;
    ibitmap *page = comic_page(w, h);
    if (!page) return 1;
    std::vector<uint8_t> mask;
    std::vector<Rect16> panels;
    find_page_panels(page, 220, true, mask, panels); // warm up
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) find_page_panels(page, 220, true, mask, panels);
    const double t = seconds_since(t0) / runs;
    std::printf("detect panels: %zu panels, %.1f ms, %.0f Mpixel/s\n", panels.size(), t * 1e3,
                w * static_cast<double>(h) / t / 1e6);

    g_view.page = SharedPage(SharedPage(), page); // the page stays this program's
    g_view.crop_margins = true;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) detect_margins();
    std::printf("detect margins, content near the edges: %.3f ms (l %d r %d t %d b %d)\n",
                seconds_since(t0) / runs * 1e3, g_view.margin_left, g_view.margin_right,
                g_view.margin_top, g_view.margin_bottom);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) page->data[static_cast<size_t>(y) * page->scanline + x] = 255;
    t0 = std::chrono::steady_clock::now();
    detect_margins();
    std::printf("detect margins, blank page: %.1f ms\n", seconds_since(t0) * 1e3);
    g_view.page = nullptr;
    std::free(page);
    return 0;
}
