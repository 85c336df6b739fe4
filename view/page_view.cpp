// The view record and its plain geometry: the visible page (the page less its crop margins at
// the current scale), aligning it to the screen area, scrolling it and asking whether it can
// move. Nothing here draws; nothing here owns or frees the page image.
#include "view/page_view.h"

#include "view/panels.h"

const double kZoomLevels[] = {0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 0.0};

PageView g_view;

VisibleEdges visible_edges() {
    const PageView &v = g_view;
    VisibleEdges e;
    e.cl = trunc_to_int(v.margin_left * v.scale + 0.5);
    e.cr = trunc_to_int(v.margin_right * v.scale + 0.5);
    e.ct = trunc_to_int(v.margin_top * v.scale + 0.5);
    e.cb = trunc_to_int(v.margin_bottom * v.scale + 0.5);
    e.vis_w = v.page_rect.w - e.cl - e.cr;
    e.vis_h = v.page_rect.h - e.ct - e.cb;
    e.left = v.page_rect.x + e.cl;
    e.right = v.page_rect.x + v.page_rect.w - e.cr;
    e.top = v.page_rect.y + e.ct;
    e.bottom = v.page_rect.y + v.page_rect.h - e.cb;
    return e;
}

void set_screen_area(int x, int y, int w, int h) {
    g_view.screen_area = Rect16{to_int16(x), to_int16(y), to_int16(w), to_int16(h)};
}

void align(Edges edges) {
    PageView &v = g_view;
    const Rect16 &a = v.screen_area;
    const VisibleEdges e = visible_edges();
    if (edges & kEdgeLeft)
        v.page_rect.x = to_int16(a.x - e.cl);
    else if (edges & kEdgeCentreX)
        v.page_rect.x = to_int16(a.x + (a.w - e.vis_w) / 2 - e.cl);
    else if (edges & kEdgeRight)
        v.page_rect.x = to_int16(a.x + a.w - v.page_rect.w + e.cr);

    if (edges & kEdgeTop)
        v.page_rect.y = to_int16(a.y - e.ct);
    else if (edges & kEdgeCentreY)
        v.page_rect.y = to_int16(a.y + (a.h - e.vis_h) / 2 - e.ct);
    else if (edges & kEdgeBottom)
        v.page_rect.y = to_int16(a.y + a.h - v.page_rect.h + e.cb);
}

void scroll_by(int dx, int dy) {
    PageView &v = g_view;
    const Rect16 &a = v.screen_area;
    v.page_rect.x = to_int16(v.page_rect.x - dx);
    v.page_rect.y = to_int16(v.page_rect.y - dy);
    // Each correction looks at the position the previous one left.
    VisibleEdges e = visible_edges();
    if (e.left > a.x && e.vis_w > a.w) align(kEdgeLeft);
    e = visible_edges();
    if (e.right < a.x + a.w && e.vis_w > a.w) align(kEdgeRight);
    e = visible_edges();
    if (e.top > a.y && e.vis_h > a.h) align(kEdgeTop);
    e = visible_edges();
    if (e.bottom < a.y + a.h && e.vis_h > a.h) align(kEdgeBottom);
}

bool can_scroll(int dx, int dy) {
    const Rect16 &a = g_view.screen_area;
    const VisibleEdges e = visible_edges();
    const bool horizontal =
        dx == 0 || (dx < 0 && e.left <= a.x + dx) || (dx > 0 && e.right >= a.x + a.w + dx);
    const bool vertical =
        dy == 0 || (dy < 0 && e.top <= a.y + dy) || (dy > 0 && e.bottom >= a.y + a.h + dy);
    return horizontal && vertical;
}

bool can_step(Direction directions) {
    if ((directions & kDirUp) && can_scroll(0, -1)) return true;
    if ((directions & kDirDown) && can_scroll(0, 1)) return true;
    // In panel mode the panel query gets the whole value: only exactly 4 or 8 find a panel.
    bool left = false, right = false;
    if (directions & kDirLeft)
        left = g_view.panel_mode ? find_panel(directions) != -1 : can_scroll(-1, 0);
    if (directions & kDirRight)
        right = g_view.panel_mode ? find_panel(directions) != -1 : can_scroll(1, 0);
    return left || right;
}
