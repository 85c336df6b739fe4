// Moving the page by one step (a fraction of the screen area, or to the neighbouring panel in
// panel mode) and the reading direction. Whether a step moves the page or turns it is decided
// by the caller, which asks can_step first.
#include "view/stepping.h"

#include "view/page_view.h"
#include "view/panels.h"

void move(Direction d) {
    PageView &v = g_view;
    if (!can_step(d)) return;
    if (v.panel_mode) {
        go_to_panel(d);
        return;
    }
    const int vertical = trunc_to_int(v.screen_area.h * v.step);
    const int horizontal = trunc_to_int(v.screen_area.w * v.step);
    int dx = 0, dy = 0;
    if (d & kDirUp) dy -= vertical;
    if (d & kDirDown) dy += vertical;
    if (d & kDirLeft) dx -= horizontal;
    if (d & kDirRight) dx += horizontal;
    scroll_by(dx, dy);
}

bool set_reading_direction(int code) {
    PageView &v = g_view;
    // Only the two reading directions are meaningful; anything else (a damaged settings
    // file) leaves the direction as it is.
    if (code != kDirRight && code != kDirLeft) return false;
    if (v.reading_direction == code) return false;
    v.reading_direction = static_cast<Direction>(code);
    if (v.panel_mode) detect_panels();
    return true;
}
