// Panel navigation: which panel lies next in a direction, and how the view moves to it (zoomed
// to the screen area or only centred, never beyond the visible page's edges).
#include "view/panels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// True only when the whole scaled panel lies inside the screen area, edges included; a panel cut
// off by one pixel counts as not on screen.
bool on_screen(const Rect16 &p) {
    const PageView &v = g_view;
    const double s = v.scale;
    const Rect16 &a = v.screen_area;
    const Rect16 &r = v.page_rect;
    return static_cast<int>(p.x * s) + r.x >= a.x && static_cast<int>((p.x + p.w) * s) + r.x <= a.x + a.w &&
           static_cast<int>(p.y * s) + r.y >= a.y && static_cast<int>((p.y + p.h) * s) + r.y <= a.y + a.h;
}

int find_in_row_order(Direction direction) {
    const PageView &v = g_view;
    int step = direction == kDirRight ? 1 : -1;
    // The list runs in reading order, so in a right-to-left list the panel to the right has a
    // lower index and the step turns round.
    if (!panels_sorted_left_to_right) step = -step;
    const int n = static_cast<int>(v.panels.size());
    for (int i = v.current_panel + step; i >= 0 && i < n; i += step) {
        // Panels already wholly visible are passed over, as going to one would show nothing new.
        if (!on_screen(v.panels[static_cast<size_t>(i)])) return i;
    }
    return -1;
}

int find_above_or_below(Direction direction) {
    const PageView &v = g_view;
    const int n = static_cast<int>(v.panels.size());
    if (v.current_panel < 0 || v.current_panel >= n || !v.page) return -1;
    const Rect16 &c = v.panels[static_cast<size_t>(v.current_panel)];
    const int cx = c.x + c.w / 2;
    const int cy = c.y + c.h / 2;
    // Widened before multiplying, since the product of two page sides can exceed an int.
    int64_t bound = int64_t{v.page->width} * int64_t{v.page->height};
    int best = -1;
    for (int i = 0; i < n; ++i) {
        if (i == v.current_panel) continue;
        const Rect16 &o = v.panels[static_cast<size_t>(i)];
        const int oy = o.y + o.h / 2;
        // The other panel's centre must lie beyond the current panel's edge, not merely its
        // centre. With c.y = 100 and c.h = 200, a neighbour centred at 150 is neither above nor
        // below.
        const bool candidate = direction == kDirUp ? oy < c.y : oy > c.y + c.h;
        if (!candidate) continue;
        const double ddx = static_cast<double>(o.x + o.w / 2 - cx);
        const double ddy = static_cast<double>(oy - cy);
        const auto distance = static_cast<int64_t>(std::sqrt(ddx * ddx + ddy * ddy));
        // Distances are whole pixels and the test is strict, so on a tie the panel earlier in the
        // list wins.
        if (distance < bound) {
            bound = distance;
            best = i;
        }
    }
    return best;
}

} // namespace

int find_panel(Direction direction) {
    if (g_view.panels.empty()) return -1;
    switch (direction) {
    case kDirLeft:
    case kDirRight:
        return find_in_row_order(direction);
    case kDirUp:
    case kDirDown:
        return find_above_or_below(direction);
    default:
        return -1;
    }
}

void go_to_panel(Direction direction) {
    const int i = find_panel(direction);
    if (i == -1) return;
    // Must be set first: show_current_panel reads the index from the view.
    g_view.current_panel = i;
    show_current_panel();
}

void show_current_panel() {
    PageView &v = g_view;
    if (v.current_panel < 0 || v.current_panel >= static_cast<int>(v.panels.size())) return;
    const Rect16 &p = v.panels[static_cast<size_t>(v.current_panel)];
    if (v.auto_scale_panels && p.w > 0 && p.h > 0) {
        // The smaller ratio lets both sides fit. A 300x200 panel in a 608x808 area gives min(2.0,
        // 4.0) = 2.0.
        const double s = std::min(static_cast<double>(v.screen_area.w - 8) / p.w,
                                  static_cast<double>(v.screen_area.h - 8) / p.h);
        // A screen area of 8 pixels or less leaves no room to zoom into; only centre then.
        if (s > 0.0) {
            // In panel mode set_scale itself calls center_on_panel when the page overflows the
            // area, so nothing is left to do here.
            set_scale(s);
            return;
        }
    }
    center_on_panel();
}

void center_on_panel() {
    PageView &v = g_view;
    if (v.panels.empty() || v.current_panel < 0 ||
        v.current_panel >= static_cast<int>(v.panels.size()))
        return;
    const Rect16 &p = v.panels[static_cast<size_t>(v.current_panel)];
    const double s = v.scale;
    const int x0 = v.screen_area.x, y0 = v.screen_area.y;
    const int w = v.screen_area.w, h = v.screen_area.h;
    const VisibleEdges e = visible_edges();
    // A positive dx moves the page left. With the panel's scaled centre at 1000, the area's centre
    // at 300 and page_rect.x = -100, dx is 1000 - 400 = 600.
    int dx = static_cast<int>((p.x + p.w / 2) * s) - (x0 + w / 2 - v.page_rect.x);
    int dy = static_cast<int>((p.y + p.h / 2) * s) - (y0 + h / 2 - v.page_rect.y);
    // A page narrower than the area keeps equal gaps: 500 in 600 leaves 50 each side, and the two
    // clamps below then agree on the centred position.
    const int gx = w > e.vis_w ? (w - e.vis_w) / 2 : 0;
    const int gy = h > e.vis_h ? (h - e.vis_h) / 2 : 0;
    // With x0 and gx zero and the left edge at -100, dx = -250 would bare 150 pixels; it becomes
    // -100.
    if (e.left - dx > x0 + gx) dx = e.left - x0 - gx;
    if (e.right - dx < x0 + w - gx) dx = e.right - x0 - w + gx;
    if (e.top - dy > y0 + gy) dy = e.top - y0 - gy;
    if (e.bottom - dy < y0 + h - gy) dy = e.bottom - y0 - h + gy;
    // Scrolls once, after all clamps, because e holds the edges from before the move.
    scroll_by(dx, dy);
}
