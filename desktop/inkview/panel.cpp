// Drawing the status bar.
#include "desktop/inkview/panel.h"

#include <string>

#include "desktop/inkview/draw.h"
#include "desktop/inkview/text.h"

namespace lmqdesk {

void draw_status_bar(const icanvas &c, int height, const ibitmap *icon, const char *text,
                     const char *title, int percent) {
    if (height <= 0) return;
    const int top = c.height - height;
    // A copy with its own clip rectangle: the bar can be drawn even when the caller's clip
    // excludes it, and the caller's clip stays as it was.
    icanvas bar = c;
    bar.clipx1 = 0;
    bar.clipx2 = c.width - 1;
    bar.clipy1 = top < 0 ? 0 : top;
    bar.clipy2 = c.height - 1;
    fill_rect(bar, 0, top, c.width, height, kWhite);
    fill_rect(bar, 0, top, c.width, 1, kBlack);
    int x = 4;
    if (usable_bitmap(icon)) {
        int iy = top + (height - icon->height) / 2;
        // An icon taller than the bar would get a start above it; it begins just under the frame
        // line instead, and the clip cuts off its lower rows.
        stretch_bitmap(bar, x, iy < top + 1 ? top + 1 : iy, icon->width, icon->height, icon);
        x += icon->width + 6;
    }
    // A height of 32 gives size 20; the minimum of 6 takes effect for heights below 10.
    int size = height * 5 / 8;
    if (size < 6) size = 6;
    int ty = top + (height - text_line_height(size)) / 2 + 1;
    std::string right = text ? text : "";
    if (percent >= 0) right += (right.empty() ? "" : "  ") + std::to_string(percent) + "%";
    int right_w = text_width(right, size);
    int right_x = c.width - 6 - right_w;
    if (title && *title) {
        int room = right_x - 12 - x;
        if (room > 0) draw_text(bar, x, ty, fit_text(title, size, room), size, kBlack);
    }
    // Text too wide for the bar starts after the icon and is cut at the right edge.
    if (!right.empty()) draw_text(bar, right_x < x ? x : right_x, ty, right, size, kBlack);
}

} // namespace lmqdesk
