// Touch navigation: one finger taps zones, drags the page or swipes pages; two fingers tap back
// to the fit scale, pinch to zoom around the point between them or swipe together to rotate
// the screen; after the custom-layout command a drawn line sets the custom zoom.
//
// The two-finger points come from the platform's optional multi-touch functions; with neither
// of them no two-finger gesture is recognised and one-finger handling is unchanged.
#include "controller/touch.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "settings/current_settings.h"
#include "controller/app_state.h"
#include "controller/layout.h"
#include "controller/menu_commands.h"
#include "controller/page_dialogs.h"
#include "controller/page_steps.h"
#include "controller/show_page.h"
#include "platform/devcaps.h"
#include "platform/inkview.h"
#include "platform/optional_functions.h"
#include "ui/menus.h"
#include "view/page_view.h"

namespace {

// The positions of the gesture being tracked, kept between events.
struct Gesture {
    TouchPoint start1, start2;   // where the first and second finger began
    TouchPoint latest1, latest2; // their last positions recorded while apart
};
Gesture g_gesture;

// Byte offsets inside one point of the platform's multi-touch record.
constexpr size_t kTouchX = TOUCH_RECORD_X;
constexpr size_t kTouchY = TOUCH_RECORD_Y;
constexpr size_t kTouchStrideOld = TOUCH_RECORD_STRIDE_OLD; // firmware up to 5.3
constexpr size_t kTouchStrideNew = TOUCH_RECORD_STRIDE;

size_t touch_stride() {
    const bool newer = g_devcaps.firmware_major > 5 ||
                       (g_devcaps.firmware_major == 5 && g_devcaps.firmware_minor > 3);
    return newer ? kTouchStrideNew : kTouchStrideOld;
}

TouchPoint record_point(const void *record, int index) {
    const unsigned char *p =
        static_cast<const unsigned char *>(record) + static_cast<size_t>(index) * touch_stride();
    int32_t x = 0, y = 0;
    std::memcpy(&x, p + kTouchX, sizeof x);
    std::memcpy(&y, p + kTouchY, sizeof y);
    return TouchPoint{x, y};
}

const void *multi_touch_record(int index) {
    const void *record = nullptr;
    if (g_optional.get_touch_info) record = g_optional.get_touch_info();
    if (!record && g_optional.get_touch_info_i)
        record = g_optional.get_touch_info_i(static_cast<unsigned int>(index));
    return record;
}

bool beyond(int d, int unit) { return std::abs(d) > unit; }

void multi_touch_update(int index) {
    const void *record = multi_touch_record(index);
    if (!record) return;
    const TouchPoint p0 = record_point(record, 0);
    const TouchPoint p1 = record_point(record, 1);
    if (g_app.pointer_action == 1) {
        g_app.pointer_action = 2;
        // Both record sources start the gesture afresh, so no point of an earlier gesture is
        // ever used.
        g_gesture.start1 = g_gesture.latest1 = p0;
        g_gesture.start2 = g_gesture.latest2 = p1;
        return;
    }
    const int unit = g_app.touch_distance_unit;
    if (beyond(p0.x - p1.x, unit) || beyond(p0.y - p1.y, unit)) {
        g_gesture.latest1 = p0;
        g_gesture.latest2 = p1;
    }
}

void one_finger_up(int x, int y) {
    const int unit = g_app.touch_distance_unit;
    int dx = g_gesture.start1.x - x; // positive when the finger moved left
    int dy = g_gesture.start1.y - y; // positive when it moved up
    if (!beyond(dx, unit) && !beyond(dy, unit)) {
        tap(g_gesture.start1.x, g_gesture.start1.y);
        return;
    }
    if (g_app.custom_layout_pending) {
        g_app.custom_layout_pending = false;
        line_zoom(g_gesture.start1.x, x);
        show_current_page();
        return;
    }
    if (!g_settings.touch_nav) return;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    if (!can_step(kDirHorizontal) && adx > 2 * ady) {
        if (dx > 0) next_page();
        else previous_page();
        return;
    }
    if (!can_step(kDirVertical) && ady > 2 * adx) {
        if (dy > 0) next_page();
        else previous_page();
        return;
    }
    if ((dx < 0 && !can_step(kDirLeft)) || (dx > 0 && !can_step(kDirRight))) dx = 0;
    if ((dy < 0 && !can_step(kDirUp)) || (dy > 0 && !can_step(kDirDown))) dy = 0;
    if (dx != 0 || dy != 0) {
        scroll_by(dx, dy);
        redraw();
    }
}

void two_fingers_up() {
    const int unit = g_app.touch_distance_unit;
    const Gesture &g = g_gesture;
    const int d1x = g.latest1.x - g.start1.x, d1y = g.latest1.y - g.start1.y;
    const int d2x = g.latest2.x - g.start2.x, d2y = g.latest2.y - g.start2.y;
    if (!beyond(d1x, unit) && !beyond(d1y, unit) && !beyond(d2x, unit) && !beyond(d2y, unit)) {
        set_scale(g_view.fit_scale);
        redraw();
        return;
    }
    const bool both_moved =
        (beyond(d1x, unit) || beyond(d1y, unit)) && (beyond(d2x, unit) || beyond(d2y, unit));
    const long long dot = static_cast<long long>(d1x) * d2x + static_cast<long long>(d1y) * d2y;
    if (both_moved && dot > 0) {
        swipe_rotate(d1x, d1y);
        return;
    }
    pinch_zoom(g.start1, g.start2, g.latest1, g.latest2);
    redraw();
}

} // namespace

void handle_pointer(int type, int par1, int par2) {
    switch (type) {
    case EVT_POINTERDOWN:
    case EVT_TOUCHDOWN:
        g_gesture.start1 = TouchPoint{par1, par2};
        g_app.pointer_action = 1;
        return;
    case EVT_MTSYNC:
        if (g_app.pointer_action != 0 && par2 > 1) multi_touch_update(par1);
        return;
    case EVT_POINTERUP:
    case EVT_TOUCHUP: {
        const int state = g_app.pointer_action;
        g_app.pointer_action = 0;
        if (state == 1) one_finger_up(par1, par2);
        else if (state == 2) two_fingers_up();
        return;
    }
    default:
        return; // moves, long presses and holds neither act nor end a gesture
    }
}

void tap(int x, int y) {
    const int w = ScreenWidth();
    const int h = usable_height();
    const int u = (w < h ? w : h) / 10;
    const int menu_x = w / 2 - 100;
    const int menu_y = h / 2 - 120;
    const bool at_side = x < 2 * u || x > w - 2 * u;
    const bool in_middle = x > 3 * u && x < w - 3 * u;
    if (y < 2 * u) {
        if (x < 2 * u) {
            CloseApp();
        } else if (x > w - 2 * u) {
            if (g_devcaps.firmware_major > 3) open_main_menu(more_menu(), menu_x, menu_y);
        } else if (in_middle && g_optional.open_front_light_config) {
            g_optional.open_front_light_config();
        }
    } else if (y > h - 2 * u) {
        if (at_side) {
            if (g_settings.touch_nav) backward_action();
        } else if (in_middle) {
            show_page_info();
        }
    } else if (y > 3 * u && y < h - 3 * u) {
        if (at_side) {
            if (g_settings.touch_nav) forward_action();
        } else if (in_middle) {
            open_main_menu(main_menu(), menu_x, menu_y);
        }
    }
}

void line_zoom(int xs, int xe) {
    const int w = g_view.screen_area.w;
    if (w <= 0) return;
    g_settings.layout_mode = LayoutMode::custom_zoom;
    apply_layout_mode();
    const double ratio = xe > xs ? static_cast<double>(w) / (xe - xs + 1)
                                 : static_cast<double>(xs - xe + 1) / w;
    set_custom_zoom_factor(limit_scale(g_view.scale * ratio));
    const double percentage = std::nearbyint(g_view.fit_scale * 100.0);
    g_settings.custom_zoom_percentage =
        percentage < std::numeric_limits<int>::max() ? static_cast<int>(percentage)
                                                     : std::numeric_limits<int>::max();
}

void pinch_zoom(TouchPoint s1, TouchPoint s2, TouchPoint e1, TouchPoint e2) {
    const long long w = ScreenWidth();
    const long long h = usable_height();
    if (h <= 0) return;
    const long long gap_x = std::llabs(static_cast<long long>(s1.x) - s2.x);
    const long long gap_y = std::llabs(static_cast<long long>(s1.y) - s2.y) * w / h;
    double ratio = 0.0;
    if (gap_x > gap_y) {
        ratio = static_cast<double>(std::llabs(static_cast<long long>(e1.x) - e2.x)) / gap_x;
    } else {
        if (gap_y == 0) return;
        ratio = static_cast<double>(std::llabs(static_cast<long long>(e1.y) - e2.y) * w / h) / gap_y;
    }
    // Fingers that end on one line across the measured axis give no usable scale.
    if (!(ratio > 0.0)) return;
    PageView &v = g_view;
    const int x0 = v.screen_area.x, y0 = v.screen_area.y;
    const long long mx = x0 + (static_cast<long long>(s1.x) + s2.x) / 2 - v.page_rect.x;
    const long long my = y0 + (static_cast<long long>(s1.y) + s2.y) / 2 - v.page_rect.y;
    // The centre follows the scale actually set, also when the page rectangle limited it.
    const double old_scale = v.scale;
    const double new_scale = limit_scale(old_scale * ratio);
    set_scale(new_scale);
    if (old_scale > 0.0) ratio = new_scale / old_scale;
    const int dx = static_cast<int>(static_cast<double>(mx) * ratio) -
                   (x0 + v.screen_area.w / 2 - v.page_rect.x);
    const int dy = static_cast<int>(static_cast<double>(my) * ratio) -
                   (y0 + v.screen_area.h / 2 - v.page_rect.y);
    scroll_by(dx, dy);
}

void swipe_rotate(int dx, int dy) {
    const int o = GetOrientation();
    int x = dx, y = dy;
    switch (o) {
    case 1: x = -dy; y = dx; break;
    case 2: x = dy; y = -dx; break;
    case 3: x = -dx; y = -dy; break;
    default: break;
    }
    int next = o;
    const long long ax = std::llabs(x), ay = std::llabs(y);
    if (ax > 2 * ay) next = x <= 0 ? 1 : 2;
    else if (ay > 2 * ax) next = y <= 0 ? 3 : 0;
    set_orientation(next);
    g_app.orientation_choice = next;
    show_current_page();
}
