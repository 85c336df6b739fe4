// The emulated framebuffer and its orientation.
#include "desktop/inkview/device.h"

#include <cstring>
#include <memory>

#include "desktop/inkview/env.h"

namespace lmqdesk {

namespace {

// Holds the one emulated device, created on first use and sized from the environment settings.
// Creation and a change of orientation both go through allocate, which rebuilds the pixel buffer
// and resets the clip to the full screen. References from device() are invalid after
// reset_device_state.
std::unique_ptr<Device> g_device;

void allocate(Device &d) {
    const DesktopEnv &e = env();
    bool swap = d.orientation == 1 || d.orientation == 2;
    int w = swap ? e.height : e.width;
    int h = swap ? e.width : e.height;
    int bpp = e.depth / 8;
    // Rounds the row up to a multiple of 4 bytes: 5 pixels of 3 bytes make 15, stored as 16.
    int scanline = (w * bpp + 3) & ~3;
    d.pixels.assign(static_cast<size_t>(scanline) * static_cast<size_t>(h), 0xff);
    d.canvas.width = w;
    d.canvas.height = h;
    d.canvas.scanline = scanline;
    d.canvas.depth = e.depth;
    d.canvas.clipx1 = 0;
    d.canvas.clipy1 = 0;
    d.canvas.clipx2 = w - 1;
    d.canvas.clipy2 = h - 1;
    // Taken again after assign, which may have moved the buffer.
    d.canvas.addr = d.pixels.data();
}

} // namespace

Device &device() {
    if (!g_device) {
        g_device = std::make_unique<Device>();
        allocate(*g_device);
    }
    return *g_device;
}

void reset_device_state() { g_device.reset(); }

int physical_width() { return env().width; }
int physical_height() { return env().height; }
int screen_depth() { return env().depth; }

void set_device_orientation(int n) {
    if (n < 0 || n > 3) return;
    Device &d = device();
    d.orientation = n;
    // allocate reads d.orientation, so it has to be set first.
    allocate(d);
}

} // namespace lmqdesk
