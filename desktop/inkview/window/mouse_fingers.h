// The mouse as the touch screen, in screen pixels of the current orientation. The left button is
// one finger (down, moves, up). Two-finger gestures: a right-button drag pinches around the point
// where it started (the first finger under the pointer, the second mirrored around the start; the
// fingers land once the pointer is half a spread away, so the pinch starts a spread apart); a
// Ctrl+left drag moves two fingers a spread apart together (a swipe); a right click is a
// two-finger tap. Each multi-touch step is a record of two points that the front end stores and
// announces with a multi-touch update; the record that starts a two-finger gesture is given twice,
// so that the fingers' latest positions are known from the start.
#pragma once

#include <vector>

namespace lmqdesk {

struct FingerStep {
    int type = 0; // a pointer event, or EVT_MTSYNC for a record of the points (x, y) and (bx, by)
    int x = 0, y = 0;
    int bx = 0, by = 0;
    bool operator==(const FingerStep &) const = default;
};

enum class MouseButton { left, right, other };

struct MouseFingers {
    enum class Mode { idle, one, pinch_pending, pinch, swipe };
    Mode mode = Mode::idle;
    MouseButton button = MouseButton::other;
    int width = 1, height = 1; // the screen, for keeping mirrored points on it
    int spread = 2;            // distance between two landed fingers
    int sx = 0, sy = 0;        // where the gesture started
    int x = 0, y = 0;          // the pointer's last position
};

// Distance between the two fingers of a gesture: a sixteenth of the screen's longer side.
int finger_spread(int width, int height);

// The pointer's position is clamped to the screen. Buttons pressed during a gesture are ignored.
std::vector<FingerStep> mouse_down(MouseFingers &m, MouseButton b, bool ctrl, int x, int y,
                                   int width, int height);
std::vector<FingerStep> mouse_move(MouseFingers &m, int x, int y);
std::vector<FingerStep> mouse_up(MouseFingers &m, MouseButton b, int x, int y);

} // namespace lmqdesk
