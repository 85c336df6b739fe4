// Drawing the platform's windows over a copy of the viewer's screen.
#include "desktop/inkview/compose.h"

#include <algorithm>
#include <string>

#include "desktop/inkview/config_file.h"
#include "desktop/inkview/device.h"
#include "desktop/inkview/draw.h"
#include "desktop/inkview/text.h"
#include "desktop/inkview/texts.h"
#include "desktop/inkview/windows.h"

namespace lmqdesk {

namespace {

constexpr Rgb kLightGrey = 0xdddddd;
constexpr Rgb kMidGrey = 0x888888;

struct Metrics {
    int size;    // text pixel size
    int line;    // text line height
    int pad;
};

Metrics metrics(const icanvas &c) {
    int size = std::max(12, std::min(c.width, c.height) / 34);
    return Metrics{size, text_line_height(size), size / 2};
}

void box(const icanvas &c, int x, int y, int w, int h) {
    fill_rect(c, x, y, w, h, kWhite);
    frame_rect(c, x, y, w, h, kBlack);
    frame_rect(c, x + 1, y + 1, w - 2, h - 2, kBlack);
}

// Clamps a box of w x h to the screen, moving it rather than cutting it.
void keep_inside(const icanvas &c, int &x, int &y, int w, int h) {
    x = std::max(0, std::min(x, c.width - w));
    y = std::max(0, std::min(y, c.height - h));
}

void title_bar(const icanvas &c, const Metrics &m, int x, int y, int w, const std::string &title) {
    fill_rect(c, x, y, w, m.line + m.pad, kLightGrey);
    draw_text(c, x + m.pad, y + m.pad / 2, fit_text(title, m.size, w - 2 * m.pad), m.size, kBlack);
}

const char *icon_mark(int icon) {
    switch (icon) {
    case ICON_INFORMATION: return "i";
    case ICON_QUESTION: return "?";
    case ICON_WARNING: return "!";
    case ICON_ERROR: return "x";
    default: return "";
    }
}

void draw_text_box(const icanvas &c, const Metrics &m, int icon, const std::string &title,
                   const std::string &text, const std::vector<std::string> &buttons) {
    int w = std::min(c.width - 2 * m.pad, std::max(c.width * 3 / 4, 200));
    int icon_w = *icon_mark(icon) ? m.line + m.pad : 0;
    std::vector<std::string> lines = wrap_text(text, m.size, w - 4 * m.pad - icon_w);
    int max_lines = std::max(1, (c.height * 2 / 3) / m.line);
    if (static_cast<int>(lines.size()) > max_lines) lines.resize(static_cast<size_t>(max_lines));
    int button_h = buttons.empty() ? 0 : m.line + 2 * m.pad;
    int h = (m.line + m.pad) + m.pad + static_cast<int>(lines.size()) * m.line + m.pad + button_h + m.pad;
    int x = (c.width - w) / 2, y = (c.height - h) / 2;
    keep_inside(c, x, y, w, h);
    box(c, x, y, w, h);
    title_bar(c, m, x + 2, y + 2, w - 4, title);
    int ty = y + m.line + 2 * m.pad;
    if (icon_w) {
        frame_rect(c, x + m.pad, ty, m.line, m.line, kBlack);
        draw_text(c, x + m.pad + m.line / 3, ty, icon_mark(icon), m.size, kBlack);
    }
    for (const std::string &l : lines) {
        draw_text(c, x + 2 * m.pad + icon_w, ty, l, m.size, kBlack);
        ty += m.line;
    }
    if (buttons.empty()) return;
    int bw = (w - (static_cast<int>(buttons.size()) + 1) * m.pad) / static_cast<int>(buttons.size());
    int by = y + h - button_h - m.pad / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        int bx = x + m.pad + static_cast<int>(i) * (bw + m.pad);
        frame_rect(c, bx, by, bw, button_h - m.pad / 2, kBlack);
        std::string label = fit_text(buttons[i], m.size, bw - m.pad);
        draw_text(c, bx + (bw - text_width(label, m.size)) / 2, by + m.pad / 2, label, m.size, kBlack);
    }
}

void draw_menu(const icanvas &c, const Metrics &m, const Window &w) {
    int width = 0;
    for (const MenuEntry &e : w.menu)
        width = std::max(width, text_width(shown_text(e.text), m.size) + (e.type == ITEM_SUBMENU ? m.size * 2 : 0));
    width = std::min(c.width, width + 4 * m.pad);
    int row = m.line + m.pad;
    int h = std::min(c.height, static_cast<int>(w.menu.size()) * row + 2 * m.pad);
    int x = w.x, y = w.y;
    keep_inside(c, x, y, width, h);
    box(c, x, y, width, h);
    int ry = y + m.pad;
    for (const MenuEntry &e : w.menu) {
        if (ry + row > y + h) break;
        std::string label = fit_text(shown_text(e.text), m.size, width - 4 * m.pad);
        Rgb fg = kBlack;
        if (e.type == ITEM_HEADER) {
            fill_rect(c, x + 2, ry, width - 4, row, kLightGrey);
        } else if (e.type == ITEM_ACTIVE && e.command == w.highlighted) {
            fill_rect(c, x + 2, ry, width - 4, row, kBlack);
            fg = kWhite;
        } else if (e.type != ITEM_ACTIVE && e.type != ITEM_SUBMENU) {
            fg = kMidGrey;
        }
        draw_text(c, x + 2 * m.pad, ry + m.pad / 2, label, m.size, fg);
        if (e.type == ITEM_SUBMENU) draw_text(c, x + width - 2 * m.pad - m.size / 2, ry + m.pad / 2, ">", m.size, fg);
        ry += row;
    }
}

void draw_keyboard(const icanvas &c, const Metrics &m, const Window &w) {
    static const char *const kRows[] = {"1 2 3 4 5 6 7 8 9 0", "q w e r t y u i o p",
                                        "a s d f g h j k l", "z x c v b n m"};
    int h = std::min(c.height, (m.line + m.pad) * 7);
    int y = c.height - h;
    box(c, 0, y, c.width, h);
    title_bar(c, m, 2, y + 2, c.width - 4, shown_text(w.title));
    int fy = y + m.line + 2 * m.pad;
    frame_rect(c, m.pad, fy, c.width - 2 * m.pad, m.line + m.pad, kBlack);
    draw_text(c, 2 * m.pad, fy + m.pad / 2, fit_text(w.text + "|", m.size, c.width - 4 * m.pad), m.size, kBlack);
    int ky = fy + m.line + 2 * m.pad;
    for (const char *r : kRows) {
        std::string row = r;
        draw_text(c, (c.width - text_width(row, m.size)) / 2, ky, row, m.size, kBlack);
        ky += m.line;
    }
}

void draw_contents(const icanvas &c, const Metrics &m, const Window &w) {
    fill_rect(c, 0, 0, c.width, c.height, kWhite);
    title_bar(c, m, 0, 0, c.width, translate("@Contents"));
    int row = m.line + m.pad / 2;
    int top = m.line + 2 * m.pad;
    int rows = std::max(1, (c.height - top) / row);
    size_t current = 0;
    for (size_t i = 0; i < w.contents.size(); ++i)
        if (w.contents[i].position == w.position) current = i;
    size_t first = current >= static_cast<size_t>(rows) ? current - static_cast<size_t>(rows) + 1 : 0;
    int y = top;
    for (size_t i = first; i < w.contents.size() && y + row <= c.height; ++i, y += row) {
        const ContentsEntry &e = w.contents[i];
        std::string page = std::to_string(e.page);
        int pw = text_width(page, m.size);
        int indent = m.pad + std::max(0, std::min(e.level, 8)) * m.size;
        if (i == current) frame_rect(c, 2, y, c.width - 4, row, kBlack);
        draw_text(c, indent, y + m.pad / 4, fit_text(shown_text(e.text), m.size, c.width - indent - pw - 3 * m.pad), m.size, kBlack);
        draw_text(c, c.width - m.pad - pw, y + m.pad / 4, page, m.size, kBlack);
    }
}

void draw_config_editor(const icanvas &c, const Metrics &m, const Window &w) {
    fill_rect(c, 0, 0, c.width, c.height, kWhite);
    title_bar(c, m, 0, 0, c.width, shown_text(w.title));
    int row = m.line + m.pad / 2;
    int y = m.line + 2 * m.pad;
    for (const ConfigEntry &e : w.items) {
        if (y + row > c.height) break;
        if (e.type == CFG_INFO) {
            fill_rect(c, 0, y, c.width, row, kLightGrey);
            draw_text(c, m.pad, y + m.pad / 4, fit_text(shown_text(e.text), m.size, c.width - 2 * m.pad), m.size, kBlack);
        } else {
            std::string value = e.deflt;
            if (w.config) {
                auto it = w.config->values.find(e.key);
                if (it != w.config->values.end()) value = it->second;
            }
            if (e.type == CFG_CHOICE) {
                int idx = leading_int(value.c_str(), -1);
                if (idx >= 0 && static_cast<size_t>(idx) < e.choices.size()) value = e.choices[static_cast<size_t>(idx)];
                value = shown_text(value);
            }
            std::string v = fit_text(value, m.size, c.width / 3);
            int vw = text_width(v, m.size);
            draw_text(c, m.pad, y + m.pad / 4, fit_text(shown_text(e.text), m.size, c.width - vw - 3 * m.pad), m.size, kBlack);
            draw_text(c, c.width - m.pad - vw, y + m.pad / 4, v, m.size, kBlack);
            fill_rect(c, m.pad, y + row - 1, c.width - 2 * m.pad, 1, kLightGrey);
        }
        y += row;
    }
}

void draw_hourglass(const icanvas &c) {
    int s = std::max(24, std::min(c.width, c.height) / 10);
    int x = (c.width - s) / 2, y = (c.height - s) / 2;
    box(c, x, y, s, s);
    int l = x + s / 4, r = x + s - s / 4, t = y + s / 6, b = y + s - s / 6, mx = x + s / 2, my = y + s / 2;
    draw_line(c, l, t, r, t, kBlack);
    draw_line(c, l, b, r, b, kBlack);
    draw_line(c, l, t, mx, my, kBlack);
    draw_line(c, r, t, mx, my, kBlack);
    draw_line(c, l, b, mx, my, kBlack);
    draw_line(c, r, b, mx, my, kBlack);
    fill_rect(c, mx - s / 8, b - s / 8, s / 4, s / 8, kBlack);
}

void draw_window(const icanvas &c, const Metrics &m, const Window &w) {
    switch (w.kind) {
    case WindowKind::menu: draw_menu(c, m, w); break;
    case WindowKind::dialog: {
        std::vector<std::string> buttons;
        if (!w.button1.empty()) buttons.push_back(shown_text(w.button1));
        if (!w.button2.empty()) buttons.push_back(shown_text(w.button2));
        draw_text_box(c, m, w.icon, shown_text(w.title), shown_text(w.text), buttons);
        break;
    }
    case WindowKind::keyboard: draw_keyboard(c, m, w); break;
    case WindowKind::page_selector:
        draw_text_box(c, m, 0, translate("@Goto_page"), translate("@Page"), {"-", "+"});
        break;
    case WindowKind::contents: draw_contents(c, m, w); break;
    case WindowKind::config_editor: draw_config_editor(c, m, w); break;
    case WindowKind::dictionary:
        draw_text_box(c, m, 0, translate("@Dictionary"), w.title.empty() ? w.text : w.title + "\n" + w.text, {});
        break;
    case WindowKind::front_light:
        draw_text_box(c, m, 0, "Front light", "- - - - - o - - - -", {});
        break;
    }
}

} // namespace

void compose_screen(Composite &out, bool with_windows) {
    const icanvas &src = device().canvas;
    out.pixels.assign(src.addr, src.addr + static_cast<size_t>(src.scanline) * static_cast<size_t>(src.height));
    out.canvas = src;
    out.canvas.clipx1 = out.canvas.clipy1 = 0;
    out.canvas.clipx2 = src.width - 1;
    out.canvas.clipy2 = src.height - 1;
    out.canvas.addr = out.pixels.data();
    if (!with_windows) return;
    const Metrics m = metrics(out.canvas);
    const WindowState &ws = windows();
    for (const Window &w : ws.stack) draw_window(out.canvas, m, w);
    if (ws.message) draw_text_box(out.canvas, m, ws.message->icon, shown_text(ws.message->title), shown_text(ws.message->text), {});
    if (ws.hourglass) draw_hourglass(out.canvas);
}

} // namespace lmqdesk
