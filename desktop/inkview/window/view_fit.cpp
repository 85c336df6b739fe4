// Placing the emulated screen in the window.
#include "desktop/inkview/window/view_fit.h"

#include <algorithm>

namespace lmqdesk {

// Computes the picture's rectangle in the output and maps output points back through it. The
// tighter side decides the size, and the leftover space is halved on both sides: 600 x 800 in 1300
// x 1700 gives scale 2, 1200 x 1600 at (50, 50). Products are taken in long long so that large
// sizes cannot overflow an int.
ViewRect fit_view(int screen_w, int screen_h, int out_w, int out_h) {
    ViewRect v;
    if (screen_w <= 0 || screen_h <= 0 || out_w <= 0 || out_h <= 0) return v;
    int s = std::min(out_w / screen_w, out_h / screen_h);
    if (s >= 1) {
        v.scale = s;
        v.w = screen_w * s;
        v.h = screen_h * s;
    } else if (static_cast<long long>(out_w) * screen_h <= static_cast<long long>(out_h) * screen_w) {
        v.w = out_w;
        v.h = std::max(1, static_cast<int>(static_cast<long long>(screen_h) * out_w / screen_w));
    } else {
        v.h = out_h;
        v.w = std::max(1, static_cast<int>(static_cast<long long>(screen_w) * out_h / screen_h));
    }
    v.x = (out_w - v.w) / 2;
    v.y = (out_h - v.h) / 2;
    return v;
}

bool view_to_screen(const ViewRect &v, int screen_w, int screen_h, int px, int py, int *x, int *y) {
    // An empty rectangle returns before *x and *y are written; a point outside a real one still
    // sets them, to the nearest edge pixel.
    if (v.w <= 0 || v.h <= 0) return false;
    bool inside = px >= v.x && py >= v.y && px < v.x + v.w && py < v.y + v.h;
    long long sx = (static_cast<long long>(px - v.x) * screen_w) / v.w;
    long long sy = (static_cast<long long>(py - v.y) * screen_h) / v.h;
    if (px < v.x) sx = 0;
    if (py < v.y) sy = 0;
    *x = static_cast<int>(std::clamp<long long>(sx, 0, screen_w - 1));
    *y = static_cast<int>(std::clamp<long long>(sy, 0, screen_h - 1));
    return inside;
}

int window_scale_for(int screen_w, int screen_h, int room_w, int room_h) {
    if (screen_w <= 0 || screen_h <= 0) return 1;
    return std::max(1, std::min(room_w / screen_w, room_h / screen_h));
}

} // namespace lmqdesk
