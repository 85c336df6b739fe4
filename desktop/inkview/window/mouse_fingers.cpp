// Mapping mouse drags and clicks to one- and two-finger touch steps.
#include "desktop/inkview/window/mouse_fingers.h"

#include <algorithm>
#include <cstdlib>

#include "platform/inkview.h"

namespace lmqdesk {

namespace {

using Mode = MouseFingers::Mode;

// Gives 0 to hi - 1 and needs hi of at least 1, which the defaults and mouse_down ensure.
int clamp(int v, int hi) { return std::max(0, std::min(v, hi - 1)); }

FingerStep record(const MouseFingers &m, int ax, int ay, int bx, int by) {
    return {EVT_MTSYNC, clamp(ax, m.width), clamp(ay, m.height), clamp(bx, m.width), clamp(by, m.height)};
}

// The two fingers of the current gesture with the pointer at (x, y).
FingerStep fingers(const MouseFingers &m, int x, int y) {
    // Near the right edge the second finger is clamped, so the two can come closer together than a
    // spread.
    if (m.mode == Mode::swipe) return record(m, x, y, x + m.spread, y);
    // Mirrors the pointer through the start: from (300, 400) with the pointer at (350, 400), the
    // second finger is at (250, 400).
    return record(m, x, y, 2 * m.sx - x, 2 * m.sy - y);
}

} // namespace

// A 600 x 800 screen gives 50. The minimum of 2 keeps half a spread at 1 or more, so a pinch needs
// some movement.
int finger_spread(int width, int height) { return std::max(2, std::max(width, height) / 16); }

std::vector<FingerStep> mouse_down(MouseFingers &m, MouseButton b, bool ctrl, int x, int y,
                                   int width, int height) {
    if (m.mode != Mode::idle || b == MouseButton::other) return {};
    m.width = std::max(1, width);
    m.height = std::max(1, height);
    m.spread = finger_spread(m.width, m.height);
    m.button = b;
    m.sx = m.x = clamp(x, m.width);
    m.sy = m.y = clamp(y, m.height);
    if (b == MouseButton::right) {
        m.mode = Mode::pinch_pending;
        return {};
    }
    if (!ctrl) {
        m.mode = Mode::one;
        return {{EVT_POINTERDOWN, m.x, m.y}};
    }
    m.mode = Mode::swipe;
    FingerStep r = fingers(m, m.x, m.y);
    return {{EVT_POINTERDOWN, m.x, m.y}, r, r};
}

std::vector<FingerStep> mouse_move(MouseFingers &m, int x, int y) {
    x = clamp(x, m.width);
    y = clamp(y, m.height);
    // A pointer held against the edge clamps to the same point and gives no further steps.
    if (m.mode == Mode::idle || (x == m.x && y == m.y)) return {};
    m.x = x;
    m.y = y;
    switch (m.mode) {
    case Mode::one: return {{EVT_POINTERMOVE, x, y}};
    case Mode::pinch_pending: {
        // Measures the larger of the two axis distances, not the diagonal: with a spread of 50,
        // moving by (20, 20) is still a click and (25, 0) starts the pinch.
        if (std::max(std::abs(x - m.sx), std::abs(y - m.sy)) < m.spread / 2) return {};
        m.mode = Mode::pinch;
        FingerStep r = fingers(m, x, y);
        return {{EVT_POINTERDOWN, r.x, r.y}, r, r};
    }
    case Mode::pinch:
    case Mode::swipe: return {fingers(m, x, y)};
    case Mode::idle: break;
    }
    return {};
}

std::vector<FingerStep> mouse_up(MouseFingers &m, MouseButton b, int x, int y) {
    if (m.mode == Mode::idle || b != m.button) return {};
    // The release point counts as a last move and may turn a pending pinch into a real one, so the
    // mode is looked at only after this.
    std::vector<FingerStep> out = mouse_move(m, x, y);
    switch (m.mode) {
    case Mode::pinch_pending: {
        // A click: two fingers down and up again without moving.
        FingerStep r = record(m, m.sx - m.spread / 2, m.sy, m.sx + m.spread / 2, m.sy);
        // Nothing is lost by assigning, since a gesture still pending has given no steps. With a
        // spread of 50 the fingers land 25 pixels either side of the start.
        out = {{EVT_POINTERDOWN, r.x, r.y}, r, r, {EVT_POINTERUP, r.x, r.y}};
        break;
    }
    case Mode::pinch: {
        FingerStep r = fingers(m, m.x, m.y);
        out.push_back({EVT_POINTERUP, r.x, r.y});
        break;
    }
    default: out.push_back({EVT_POINTERUP, m.x, m.y}); break;
    }
    // Back to idle, without which mouse_down would ignore every later press.
    m = MouseFingers{};
    return out;
}

} // namespace lmqdesk
