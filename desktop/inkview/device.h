// The emulated device: its framebuffer in the current orientation (the viewer's canvas), the
// orientation, the status-bar state and the record of screen refreshes. Windows (menus,
// dialogs ...) are not drawn here: they lie over this screen and are composed on top of it by
// compose.h, so closing one shows the viewer's drawing again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/inkview.h"

namespace lmqdesk {

struct Device {
    int orientation = 0;
    int panel_type = 1;
    std::vector<uint8_t> pixels; // rows of canvas.scanline bytes
    icanvas canvas{};            // the viewer's surface; addr points into pixels
    long full_updates = 0;       // refresh counters, for front ends that present them
    long partial_updates = 0;
};

// The device, set up from the environment on first use.
Device &device();
// Forgets the device, so that the next device() starts anew from the environment (tests).
void reset_device_state();

// Physical (orientation 0) size and depth.
int physical_width();
int physical_height();
int screen_depth(); // 8 or 24

// Switches the canvas to orientation n (0..3): width and height swap for 1 and 2, and the
// screen starts white. Other values are ignored.
void set_device_orientation(int n);

} // namespace lmqdesk
