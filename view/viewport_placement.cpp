// Putting a page into the view: whether it is a new page (four grey samples and the object),
// and the placement rule: fit scale, then the top of the page at the edge where reading begins.
// The view holds its page with the cache, so a page the cache drops stays valid while shown.
#include "view/page_view.h"

#include "image/ibitmap.h"
#include "view/margins.h"
#include "view/panels.h"

namespace {

void page_samples(const ibitmap *image, uint8_t out[4]) {
    const int w = image->width, h = image->height;
    const int xs[4] = {w / 4, w / 4, 3 * w / 4, 3 * w / 4};
    const int ys[4] = {h / 4, 3 * h / 4, h / 4, 3 * h / 4};
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(get_pixel_grey(image, xs[i], ys[i]));
}

} // namespace

bool page_changed(const ibitmap *image, bool remember) {
    PageView &v = g_view;
    if (!image) return v.page != nullptr;
    uint8_t samples[4];
    page_samples(image, samples);
    bool same = image == v.page.get();
    for (int i = 0; same && i < 4; ++i)
        same = samples[i] == v.page_signature[i];
    if (same) return false;
    if (remember)
        for (int i = 0; i < 4; ++i)
            v.page_signature[i] = samples[i];
    return true;
}

void clear_page() { g_view.page.reset(); }

namespace {

// The placement rule after the margins are known: fit scale, then the top of the page at the
// edge where reading begins.
void place_page(PageView &v) {
    compute_fit_scale();
    set_scale(v.fit_scale);

    const VisibleEdges e = visible_edges();
    if (e.vis_w <= v.screen_area.w)
        align(kEdgeCentreX);
    else
        align(v.reading_direction == kDirRight ? kEdgeLeft : kEdgeRight);
    if (e.vis_h <= v.screen_area.h)
        align(kEdgeCentreY);
    else
        align(kEdgeTop);
}

void reset_for_page(PageView &v, SharedPage image) {
    // Key zoom of the previous page is forgotten; custom zoom keeps its factor.
    if (v.fit_mode != kFitCustom) {
        v.scale = 1.0;
        v.fit_scale = 1.0;
    }
    v.page_rect = v.screen_area;
    v.page = std::move(image);
}

} // namespace

void set_page(SharedPage image) {
    PageView &v = g_view;
    if (image && page_changed(image.get(), true)) {
        v.panels.clear();
        v.panel_mode = v.auto_detect_panels;
    }
    reset_for_page(v, std::move(image));
    detect_margins();
    place_page(v);
    if (v.panel_mode && v.page) detect_panels();
}

bool predicted_page_rect(const ibitmap *image, Rect16 *out) {
    PageView &v = g_view;
    // With cropping or panel detection the placement depends on what the detectors find;
    // they run when the page is shown.
    if (!image || v.crop_margins || v.auto_detect_panels) return false;
    const PageView saved = v;
    v.panels.clear();
    v.panel_mode = false;
    // Held only while it is placed here: the caller keeps the page.
    reset_for_page(v, SharedPage(SharedPage(), image));
    v.margin_left = v.margin_right = v.margin_top = v.margin_bottom = 0;
    place_page(v);
    *out = v.page_rect;
    v = saved;
    return true;
}
