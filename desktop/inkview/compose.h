// The screen as the reader sees it: the viewer's canvas with the open windows, the passing
// message and the hourglass drawn on top, in a separate buffer (the canvas is never touched,
// so a closed window leaves the viewer's drawing as it was).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/inkview.h"

namespace lmqdesk {

struct Composite {
    std::vector<uint8_t> pixels;
    icanvas canvas{};
};

// A copy of the canvas with everything open drawn over it.
void compose_screen(Composite &out, bool with_windows);

struct Window;

// What lies under a screen point of a window as it is drawn now: the menu level and item, the
// list row or editor item (-1: none), the dialog or page-selector button (1, 2; 0: none), and
// whether the point is on the window at all.
struct WindowHit {
    int level = -1;
    int item = -1;
    int button = 0;
    bool inside = false;
};
WindowHit hit_window(const Window &w, int x, int y);
// How many rows a full-screen list (contents, configuration editor) shows at once.
int list_rows_shown(const Window &w);

} // namespace lmqdesk
