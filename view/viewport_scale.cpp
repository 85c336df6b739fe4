// The scale of the view: the fit codes, changing the scale about the centre of the screen area,
// the zoom stops and the custom zoom factor. Every scale that reaches the page rectangle goes
// through limit_scale, so the page's size on screen always fits its 16-bit fields.
#include "view/page_view.h"

#include "view/panels.h"

double limit_scale(double s) {
    const ibitmap *page = g_view.page.get();
    if (!page) return s;
    const int side = page->width > page->height ? page->width : page->height;
    if (side <= 0) return s;
    const double largest = static_cast<double>(kMaxPageRectSide) / side;
    return s > largest ? largest : s;
}

namespace {

// The fit-code table over the page less its crop margins. An axis whose margins leave no
// content (they can only come from a damaged detection) is fitted whole.
double fit_scale_for_page(const PageView &v) {
    const double W = v.screen_area.w, H = v.screen_area.h;
    int w = v.page->width - v.margin_left - v.margin_right;
    int h = v.page->height - v.margin_top - v.margin_bottom;
    if (w <= 0) w = v.page->width;
    if (h <= 0) h = v.page->height;
    if (w <= 0 || h <= 0) return 1.0;
    switch (v.fit_mode) {
    case kFitActual:
        return 1.0;
    case kFitWidth:
        return W / w;
    case kFitHeight:
        return H / h;
    case kFitPage:
        return (w / W > h / H) ? W / w : H / h;
    default:
        return 1.0;
    }
}

} // namespace

void compute_fit_scale() {
    PageView &v = g_view;
    if (v.fit_mode == kFitCustom) {
        // The custom factor stays; one that cannot scale a page is stored as 1.0.
        set_custom_zoom_factor(v.fit_scale);
        return;
    }
    if (!v.page) {
        v.fit_scale = 1.0;
        return;
    }
    v.fit_scale = limit_scale(fit_scale_for_page(v));
}

void set_scale(double s) {
    PageView &v = g_view;
    // A scale of zero or less (or not a number) cannot place a page; it is refused.
    if (!(s > 0.0) || s == std::numeric_limits<double>::infinity()) return;
    s = limit_scale(s);
    const double ratio = s / v.scale;
    v.scale = s;
    if (!v.page) return;

    v.page_rect.w = to_int16(trunc_to_int(v.page->width * s));
    v.page_rect.h = to_int16(trunc_to_int(v.page->height * s));
    const Rect16 &a = v.screen_area;
    const int dx = trunc_to_int((a.x + a.w / 2 - v.page_rect.x) * (ratio - 1.0));
    const int dy = trunc_to_int((a.y + a.h / 2 - v.page_rect.y) * (ratio - 1.0));
    scroll_by(dx, dy);

    VisibleEdges e = visible_edges();
    const bool fits_x = e.vis_w <= a.w, fits_y = e.vis_h <= a.h;
    if (fits_x && fits_y) {
        align(kEdgeCentre);
        return;
    }
    scroll_by(0, 0);
    if (fits_x) align(kEdgeCentreX);
    if (fits_y) align(kEdgeCentreY);
    if (v.panel_mode) center_on_panel();
}

namespace {

double last_zoom_stop() {
    const double *z = g_view.zoom_levels;
    double last = 0.0;
    for (; *z != 0.0; ++z)
        last = *z;
    return last;
}

} // namespace

bool can_zoom_in() { return g_view.scale < g_view.fit_scale || g_view.scale < last_zoom_stop(); }

bool can_zoom_out() {
    return g_view.scale > g_view.fit_scale || g_view.scale > g_view.zoom_levels[0];
}

void zoom_in() {
    const PageView &v = g_view;
    for (const double *z = v.zoom_levels; *z != 0.0; ++z) {
        if (*z > v.scale) {
            // The fit scale is an extra stop between the table's stops.
            const double target = (v.scale < v.fit_scale && v.fit_scale < *z) ? v.fit_scale : *z;
            set_scale(target);
            return;
        }
    }
}

void zoom_out() {
    const PageView &v = g_view;
    double below = 0.0;
    for (const double *z = v.zoom_levels; *z != 0.0; ++z) {
        if (*z < v.scale) {
            below = *z;
            continue;
        }
        const double target = (below < v.fit_scale && v.fit_scale < v.scale) ? v.fit_scale : below;
        set_scale(target);
        return;
    }
}

void set_custom_zoom_factor(double factor) {
    const bool usable = factor > 0.0 && factor != std::numeric_limits<double>::infinity();
    g_view.fit_scale = usable ? factor : 1.0;
}
