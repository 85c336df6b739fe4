// Where the emulated screen lies in the window: at a whole-pixel scale, centred, when at least
// one such scale fits (crisp pixels), otherwise shrunk smoothly to fit, keeping its shape; and
// the way back from a window pixel to a screen pixel. Pure functions.
#pragma once

namespace lmqdesk {

struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
    int scale = 0; // the whole-pixel scale, 0 when shrunk smoothly
    bool operator==(const ViewRect &) const = default;
};

ViewRect fit_view(int screen_w, int screen_h, int out_w, int out_h);
// The screen pixel under the window pixel (px, py), clamped to the screen; false when the
// window pixel lies outside the screen's rectangle.
bool view_to_screen(const ViewRect &v, int screen_w, int screen_h, int px, int py, int *x, int *y);
// The largest whole-pixel scale at which the screen fits the room (at least 1).
int window_scale_for(int screen_w, int screen_h, int room_w, int room_h);

} // namespace lmqdesk
