// Panel and margin detection on arbitrary small pages. The input gives the page's size, depth,
// shade and cropping settings, then its pixel bytes (repeated to fill the page). Every panel
// must lie inside the page and the page less its margins must stay non-empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/ibitmap.h"
#include "view/margins.h"
#include "view/page_view.h"
#include "view/panels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 6) return 0;
    static const int kDepths[] = {4, 8, 24, 32};
    const int w = 1 + data[0] % 96;
    const int h = 1 + data[1] % 96;
    const int depth = kDepths[data[2] % 4];
    const uint8_t shade = data[3];
    const int margin_size = data[4] % 16;
    const int threshold = data[5] % 10;
    data += 6;
    size -= 6;
    ibitmap *page = new_ibitmap(w, h, depth);
    if (!page) return 0;
    const size_t bytes = size_t{page->scanline} * size_t{page->height};
    for (size_t i = 0; i < bytes; ++i) page->data[i] = size ? data[i % size] : 0;

    std::vector<uint8_t> mask;
    std::vector<Rect16> panels;
    for (bool ltr : {true, false}) {
        if (!find_page_panels(page, shade, ltr, mask, panels)) abort();
        for (const Rect16 &p : panels) {
            if (p.x < 0 || p.y < 0 || p.w <= w / 8 || p.h <= h / 8 || p.x + p.w > w ||
                p.y + p.h > h)
                abort();
        }
        if (!mask.empty()) abort();
    }

    g_view.page = SharedPage(SharedPage(), page); // the page stays this target's
    g_view.crop_margins = true;
    g_view.margin_size = margin_size;
    g_view.margin_threshold = threshold;
    g_view.background_threshold = shade;
    detect_margins();
    if (g_view.margin_left < 0 || g_view.margin_right < 0 || g_view.margin_top < 0 ||
        g_view.margin_bottom < 0 || w - g_view.margin_left - g_view.margin_right <= 0 ||
        h - g_view.margin_top - g_view.margin_bottom <= 0)
        abort();
    g_view.page = nullptr;
    std::free(page);
    return 0;
}
