// Drawing the key and mouse map.
#include "desktop/inkview/window/help_overlay.h"

#include <algorithm>
#include <iterator>

#include "desktop/inkview/draw.h"
#include "desktop/inkview/text.h"

namespace lmqdesk {

namespace {

struct HelpLine {
    const char *what;
    const char *does;
};

// The pairs of empty strings draw nothing but still take a line's height, which separates the
// groups.
constexpr HelpLine kLines[] = {
    {"Arrow keys", "Up, Down, Left, Right"},
    {"Return", "OK"},
    {"Page Down, Space", "Next"},
    {"Page Up, Backspace", "Prev"},
    {"Escape", "Back"},
    {"M", "Menu"},
    {"+  -", "Plus, Minus"},
    {"Hold 0.5 s", "long press"},
    {"", ""},
    {"Left button", "one finger"},
    {"Right drag", "pinch around the start"},
    {"Right click", "two-finger tap"},
    {"Ctrl + left drag", "two-finger swipe"},
    {"", ""},
    {"R", "rotate the device"},
    {"S", "screenshot (PNG here)"},
    {"F1", "this map"},
};

} // namespace

void draw_help_overlay(const icanvas &c) {
    // A fortieth of the shorter side, at least 11: a 600 x 800 canvas gives 15 pixels and a pad of
    // 7.
    const int size = std::max(11, std::min(c.width, c.height) / 40);
    const int line = text_line_height(size);
    const int pad = size / 2;
    // Widths of the widest entry in each column, so that the second column starts at the same x on
    // every line.
    int left = 0, right = 0;
    for (const HelpLine &l : kLines) {
        left = std::max(left, text_width(l.what, size));
        right = std::max(right, text_width(l.does, size));
    }
    // One more than the table, for the title.
    const int n = static_cast<int>(std::size(kLines)) + 1;
    // Five pads across: two at the left edge, one between the columns and two at the right edge.
    // Width and height are limited to the canvas, so the texts may have less room than they
    // measured.
    int w = std::min(c.width, left + right + 5 * pad);
    int h = std::min(c.height, n * line + 3 * pad);
    int x = (c.width - w) / 2, y = (c.height - h) / 2;
    fill_rect(c, x, y, w, h, kWhite);
    frame_rect(c, x, y, w, h, kBlack);
    frame_rect(c, x + 1, y + 1, w - 2, h - 2, kBlack);
    int ty = y + pad;
    draw_text(c, x + 2 * pad, ty, fit_text("Keys and mouse (F1 closes)", size, w - 4 * pad), size, kBlack);
    ty += line + pad / 2;
    for (const HelpLine &l : kLines) {
        // In a box cut to the canvas height, the list ends before the first line that would cross
        // the bottom edge.
        if (ty + line > y + h) break;
        draw_text(c, x + 2 * pad, ty, l.what, size, kBlack);
        // The room left after the first column and the five pads; longer descriptions are cut to
        // it.
        draw_text(c, x + 3 * pad + left, ty, fit_text(l.does, size, w - left - 5 * pad), size, 0x444444);
        ty += line;
    }
}

} // namespace lmqdesk
