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

} // namespace lmqdesk
