// Drawing the platform's windows over a copy of the viewer's screen.
#include "desktop/inkview/compose.h"

#include <algorithm>
#include <string>

#include "desktop/inkview/config_file.h"
#include "desktop/inkview/device.h"
#include "desktop/inkview/draw.h"
#include "desktop/inkview/env.h"
#include "desktop/inkview/text.h"
#include "desktop/inkview/texts.h"
#include "desktop/inkview/windows.h"

namespace lmqdesk {

namespace {

// Composes what a reader would see: a copy of the viewer's framebuffer with the open windows drawn
// on it from the bottom of the stack up, then the message, then the hourglass. The viewer's own
// pixels stay untouched. Sizes and positions come from layout helpers that both the drawing
// functions and hit_window call, so a row or button is hit where it is drawn; geometry changes
// belong in those helpers. Cursor, focus and typed entry are read from each Window and never
// changed here.
constexpr Rgb kLightGrey = 0xdddddd;
constexpr Rgb kMidGrey = 0x888888;

// The measures all windows are built from, worked out anew from the canvas each time so they
// follow its size.
struct Metrics {
    int size;    // text pixel size
    int line;    // text line height
    // Basic spacing, half the text size; margins and gaps are multiples or fractions of it.
    int pad;
};

Metrics metrics(const icanvas &c) {
    // One 34th of the shorter side, but at least 12: a 600x800 screen gives 600 / 34 = 17 and a
    // pad of 8, while 300x400 would give 8 and is raised to 12.
    int size = std::max(12, std::min(c.width, c.height) / 34);
    return Metrics{size, text_line_height(size), size / 2};
}

// The two nested frames make a border two pixels thick, which is why bars and highlighted rows
// inside start at x + 2 and are w - 4 wide.
void box(const icanvas &c, int x, int y, int w, int h) {
    fill_rect(c, x, y, w, h, kWhite);
    frame_rect(c, x, y, w, h, kBlack);
    frame_rect(c, x + 1, y + 1, w - 2, h - 2, kBlack);
}

// Clamps a box of w x h to the screen, moving it rather than cutting it.
void keep_inside(const icanvas &c, int &x, int &y, int w, int h) {
    // The max comes last on purpose: for a box wider than the screen c.width - w is negative, and
    // x ends at 0 with the left edge visible. On a 600 wide screen a box of 200 at x 500 moves to
    // 400.
    x = std::max(0, std::min(x, c.width - w));
    y = std::max(0, std::min(y, c.height - h));
}

// The bar is m.line + m.pad high, a figure the layouts below count on when they place their
// content under it.
void title_bar(const icanvas &c, const Metrics &m, int x, int y, int w, const std::string &title) {
    fill_rect(c, x, y, w, m.line + m.pad, kLightGrey);
    draw_text(c, x + m.pad, y + m.pad / 2, fit_text(title, m.size, w - 2 * m.pad), m.size, kBlack);
}

// An empty mark means no icon, and text_box_layout then reserves no column for it.
const char *icon_mark(int icon) {
    switch (icon) {
    case ICON_INFORMATION: return "i";
    case ICON_QUESTION: return "?";
    case ICON_WARNING: return "!";
    case ICON_ERROR: return "x";
    default: return "";
    }
}

// Where a text box with buttons lies: the box, its text lines and its buttons.
struct TextBoxLayout {
    int x = 0, y = 0, w = 0, h = 0;
    int icon_w = 0;
    std::vector<std::string> lines;
    int button_w = 0, button_y = 0, button_h = 0; // button i at x + pad + i * (button_w + pad)
};

// Does all the measuring for dialogs, messages and the page selector. Drawing and hit testing must
// pass the same text, icon and button count, because each of them changes the box's height or its
// buttons.
TextBoxLayout text_box_layout(const icanvas &c, const Metrics &m, int icon, const std::string &text,
                              size_t buttons) {
    TextBoxLayout b;
    // Three quarters of the screen, at least 200 pixels, but never more than the screen less a pad
    // on each side. At 600 wide that is 450; at 240 wide, 180 is raised to 200.
    b.w = std::min(c.width - 2 * m.pad, std::max(c.width * 3 / 4, 200));
    b.icon_w = *icon_mark(icon) ? m.line + m.pad : 0;
    // Text begins two pads in, after the icon column, and keeps two pads free on the right.
    b.lines = wrap_text(text, m.size, b.w - 4 * m.pad - b.icon_w);
    // Text may take two thirds of the screen's height, and at least one line. Further lines are
    // dropped without a mark.
    int max_lines = std::max(1, (c.height * 2 / 3) / m.line);
    if (static_cast<int>(b.lines.size()) > max_lines) b.lines.resize(static_cast<size_t>(max_lines));
    int button_h = buttons == 0 ? 0 : m.line + 2 * m.pad;
    // Title bar, pad, text, pad, button row, pad. With a line of 20, a pad of 8, three text lines
    // and some buttons: 28 + 8 + 60 + 8 + 36 + 8 = 148.
    b.h = (m.line + m.pad) + m.pad + static_cast<int>(b.lines.size()) * m.line + m.pad + button_h + m.pad;
    b.x = (c.width - b.w) / 2;
    b.y = (c.height - b.h) / 2;
    keep_inside(c, b.x, b.y, b.w, b.h);
    if (buttons > 0) {
        // The buttons and one pad more than there are buttons fill the width: 450 with two buttons
        // and a pad of 8 gives (450 - 24) / 2 = 213 each. Without buttons this division must not
        // run.
        b.button_w = (b.w - (static_cast<int>(buttons) + 1) * m.pad) / static_cast<int>(buttons);
        b.button_y = b.y + b.h - button_h - m.pad / 2;
        b.button_h = button_h - m.pad / 2;
    }
    return b;
}

// Used for drawing and for button_under alike, so both agree on where a button begins.
int button_x(const TextBoxLayout &b, const Metrics &m, size_t i) {
    return b.x + m.pad + static_cast<int>(i) * (b.button_w + m.pad);
}

// focus: the button (1-based) a front end has highlighted, 0 none.
void draw_text_box(const icanvas &c, const Metrics &m, int icon, const std::string &title,
                   const std::string &text, const std::vector<std::string> &buttons, int focus = 0) {
    const TextBoxLayout b = text_box_layout(c, m, icon, text, buttons.size());
    const int x = b.x, y = b.y, w = b.w;
    box(c, x, y, w, b.h);
    title_bar(c, m, x + 2, y + 2, w - 4, title);
    // Just below the title bar plus one pad, matching the first two terms of the height in
    // text_box_layout.
    int ty = y + m.line + 2 * m.pad;
    if (b.icon_w) {
        frame_rect(c, x + m.pad, ty, m.line, m.line, kBlack);
        draw_text(c, x + m.pad + m.line / 3, ty, icon_mark(icon), m.size, kBlack);
    }
    for (const std::string &l : b.lines) {
        draw_text(c, x + 2 * m.pad + b.icon_w, ty, l, m.size, kBlack);
        ty += m.line;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        int bx = button_x(b, m, i);
        // Buttons count from 1 in focus and in answers, which leaves 0 for none.
        bool lit = focus == static_cast<int>(i) + 1;
        if (lit) fill_rect(c, bx, b.button_y, b.button_w, b.button_h, kBlack);
        else frame_rect(c, bx, b.button_y, b.button_w, b.button_h, kBlack);
        // Cut the label first, then measure it: centring by the uncut width would shift a
        // shortened label to the left.
        std::string label = fit_text(buttons[i], m.size, b.button_w - m.pad);
        draw_text(c, bx + (b.button_w - text_width(label, m.size)) / 2, b.button_y + m.pad / 2, label,
                  m.size, lit ? kWhite : kBlack);
    }
}

// One level of a menu: its box, where its rows begin and how high they are.
struct MenuBox {
    // Points into the Window's own menu tree, so a box must not outlive the window or a change to
    // its entries.
    const std::vector<MenuEntry> *entries = nullptr;
    int x = 0, y = 0, w = 0, h = 0, first = 0, row = 0;
};

// Sizes one level to its widest label and places it at x, y, moved back onto the screen where it
// would stick out.
MenuBox menu_box(const icanvas &c, const Metrics &m, const std::vector<MenuEntry> &entries, int x,
                 int y) {
    MenuBox b;
    b.entries = &entries;
    int width = 0;
    // Measures the shown text and not the key, as the drawing does. Submenu items need extra room
    // for their ">" mark.
    for (const MenuEntry &e : entries)
        width = std::max(width, text_width(shown_text(e.text), m.size) + (e.type == ITEM_SUBMENU ? m.size * 2 : 0));
    b.w = std::min(c.width, width + 4 * m.pad);
    b.row = m.line + m.pad;
    // A menu too long for the screen is capped at the screen's height; rows that do not fit are
    // neither drawn nor hit.
    b.h = std::min(c.height, static_cast<int>(entries.size()) * b.row + 2 * m.pad);
    b.x = x;
    b.y = y;
    keep_inside(c, b.x, b.y, b.w, b.h);
    // Taken after keep_inside, which may have moved b.y.
    b.first = b.y + m.pad;
    return b;
}

// The top level, then each opened submenu beside the item that opened it.
std::vector<MenuBox> menu_boxes(const icanvas &c, const Metrics &m, const Window &w) {
    // The top level is put in without conditions, so the result is never empty and draw_menu can
    // subtract 1 from its size.
    std::vector<MenuBox> boxes{menu_box(c, m, w.menu, w.x, w.y)};
    for (int opened : w.menu_open) {
        const MenuBox &p = boxes.back();
        // An index out of range, or an item that is not a submenu, ends the chain; the levels
        // found so far still show.
        if (opened < 0 || static_cast<size_t>(opened) >= p.entries->size()) break;
        const MenuEntry &e = (*p.entries)[static_cast<size_t>(opened)];
        if (e.type != ITEM_SUBMENU) break;
        int ry = p.first + opened * p.row;
        // Overlaps the parent by two pads and starts at the opened item's row. The new box is
        // computed before push_back can move the vector's elements, so p is still valid while it
        // is read.
        boxes.push_back(menu_box(c, m, e.submenu, p.x + p.w - 2 * m.pad, ry));
    }
    return boxes;
}

// lit: the row drawn highlighted; by_command: highlight the active item of the window's
// highlighted command instead.
void draw_menu_level(const icanvas &c, const Metrics &m, const MenuBox &b, int lit, bool by_command,
                     int command) {
    box(c, b.x, b.y, b.w, b.h);
    int ry = b.first;
    int i = 0;
    for (const MenuEntry &e : *b.entries) {
        // Stops at the first row that would cross the bottom edge. hit_window makes the same test,
        // so a hidden row cannot be picked.
        if (ry + b.row > b.y + b.h) break;
        std::string label = fit_text(shown_text(e.text), m.size, b.w - 4 * m.pad);
        // Only active items light up by command; by row, submenu items do too. Headers and items
        // of other types never do.
        bool on = by_command ? (e.type == ITEM_ACTIVE && e.command == command)
                             : (i == lit && (e.type == ITEM_ACTIVE || e.type == ITEM_SUBMENU));
        Rgb fg = kBlack;
        if (e.type == ITEM_HEADER) {
            fill_rect(c, b.x + 2, ry, b.w - 4, b.row, kLightGrey);
        } else if (on) {
            fill_rect(c, b.x + 2, ry, b.w - 4, b.row, kBlack);
            fg = kWhite;
        } else if (e.type != ITEM_ACTIVE && e.type != ITEM_SUBMENU) {
            fg = kMidGrey;
        }
        draw_text(c, b.x + 2 * m.pad, ry + m.pad / 2, label, m.size, fg);
        if (e.type == ITEM_SUBMENU) draw_text(c, b.x + b.w - 2 * m.pad - m.size / 2, ry + m.pad / 2, ">", m.size, fg);
        ry += b.row;
        ++i;
    }
}

// Parent levels light the item whose submenu is open and the deepest level lights the cursor's
// row. With no cursor, the highlighted command is looked for only when the top level is the sole
// one open.
void draw_menu(const icanvas &c, const Metrics &m, const Window &w) {
    std::vector<MenuBox> boxes = menu_boxes(c, m, w);
    // Each level before this one has its entry in menu_open, since every further box came from
    // one; the indexing below depends on that.
    const size_t deepest = boxes.size() - 1;
    for (size_t level = 0; level < boxes.size(); ++level) {
        if (level < deepest)
            draw_menu_level(c, m, boxes[level], w.menu_open[level], false, 0);
        else if (w.cursor >= 0)
            draw_menu_level(c, m, boxes[level], w.cursor, false, 0);
        else
            draw_menu_level(c, m, boxes[level], -1, level == 0, w.highlighted);
    }
}

// What the keyboard's field shows: a password as one dot a character, never its text.
std::string keyboard_field(const Window &w) {
    // A password's real text must not get past this point, since the caller draws whatever is
    // returned.
    if (!(w.mode & kKeyboardPassword)) return w.text;
    std::string dots;
    // Skips UTF-8 continuation bytes, those of the form 10xxxxxx: "é" is the two bytes C3 A9 and
    // gives one dot.
    for (unsigned char ch : w.text)
        if ((ch & 0xc0) != 0x80) dots += "\u2022";
    return dots;
}

// The key rows are only a picture: hit_window reports whether a point lies on the keyboard, not
// which key.
void draw_keyboard(const icanvas &c, const Metrics &m, const Window &w) {
    static const char *const kRows[] = {"1 2 3 4 5 6 7 8 9 0", "q w e r t y u i o p",
                                        "a s d f g h j k l", "z x c v b n m"};
    // Seven rows tall at the foot of the screen. hit_window repeats this formula, so both have to
    // change together.
    int h = std::min(c.height, (m.line + m.pad) * 7);
    int y = c.height - h;
    box(c, 0, y, c.width, h);
    title_bar(c, m, 2, y + 2, c.width - 4, shown_text(w.title));
    int fy = y + m.line + 2 * m.pad;
    frame_rect(c, m.pad, fy, c.width - 2 * m.pad, m.line + m.pad, kBlack);
    // The field's text is masked before it is measured, so the selection bar is as wide as the
    // dots and not the hidden text.
    const std::string field = fit_text(keyboard_field(w), m.size, c.width - 5 * m.pad);
    if (w.text_selected && !field.empty()) {
        // A selected prefill shows inverted: typing replaces it.
        fill_rect(c, 2 * m.pad, fy + m.pad / 4, text_width(field, m.size), m.line + m.pad / 2, kBlack);
        draw_text(c, 2 * m.pad, fy + m.pad / 2, field, m.size, kWhite);
    } else {
        draw_text(c, 2 * m.pad, fy + m.pad / 2, field + "|", m.size, kBlack);
    }
    int ky = fy + m.line + 2 * m.pad;
    for (const char *r : kRows) {
        std::string row = r;
        draw_text(c, (c.width - text_width(row, m.size)) / 2, ky, row, m.size, kBlack);
        ky += m.line;
    }
}

// Rows of a full-screen list: where they begin, how high they are, which one is current and
// the first one shown (the list scrolls to keep the current row in view).
struct ListLayout {
    int top = 0, row = 0, rows = 1;
    size_t current = 0, first = 0;
};

// Lays out the rows under the title bar and scrolls just far enough for the current one to be the
// last shown.
ListLayout list_layout(const icanvas &c, const Metrics &m, size_t current) {
    ListLayout l;
    l.row = m.line + m.pad / 2;
    l.top = m.line + 2 * m.pad;
    // Whole rows only: a height of 800 with a top of 36 and rows of 24 gives 764 / 24 = 31. At
    // least 1, so scrolling works on a tiny screen.
    l.rows = std::max(1, (c.height - l.top) / l.row);
    l.current = current;
    // With 31 rows, current 30 still starts at row 0, 31 starts at 1 and 40 starts at 10. The
    // comparison comes first because the unsigned subtraction would wrap.
    l.first = current >= static_cast<size_t>(l.rows) ? current - static_cast<size_t>(l.rows) + 1 : 0;
    return l;
}

// A cursor within the list wins. Otherwise the row at the window's position is taken, the last one
// if several share it, and row 0 if none does or the list is empty.
size_t contents_current(const Window &w) {
    if (w.cursor >= 0 && static_cast<size_t>(w.cursor) < w.contents.size()) return static_cast<size_t>(w.cursor);
    size_t current = 0;
    for (size_t i = 0; i < w.contents.size(); ++i)
        if (w.contents[i].position == w.position) current = i;
    return current;
}

void draw_contents(const icanvas &c, const Metrics &m, const Window &w) {
    fill_rect(c, 0, 0, c.width, c.height, kWhite);
    title_bar(c, m, 0, 0, c.width, translate("@Contents"));
    const ListLayout l = list_layout(c, m, contents_current(w));
    const int row = l.row;
    int y = l.top;
    for (size_t i = l.first; i < w.contents.size() && y + row <= c.height; ++i, y += row) {
        // The rows show their texts only: the page numbers of the table are the caller's own
        // numbering (row indices, for a folder list), not something a reader can use.
        const ContentsEntry &e = w.contents[i];
        // Levels are held between 0 and 8, so a level of 12 is indented like 8 and a negative one
        // like 0.
        int indent = m.pad + std::max(0, std::min(e.level, 8)) * m.size;
        if (i == l.current) frame_rect(c, 2, y, c.width - 4, row, kBlack);
        draw_text(c, indent, y + m.pad / 4, fit_text(shown_text(e.text), m.size, c.width - indent - 2 * m.pad), m.size, kBlack);
    }
}

// Hints are drawn smaller, on a second line under the item's text.
int hint_size(const Metrics &m) { return std::max(10, m.size * 3 / 4); }

// One hint makes every row taller, as hit testing divides by a single row height. Hints on info
// rows do not count because they are not drawn.
bool has_hints(const Window &w) {
    for (const ConfigEntry &e : w.items)
        if (e.type != CFG_INFO && !e.hint.empty()) return true;
    return false;
}

// Starts from the plain list and makes the rows higher when there are hints. The row count and
// first row must be worked out again after that, or the current row could fall below the screen.
ListLayout config_layout(const icanvas &c, const Metrics &m, const Window &w) {
    ListLayout l = list_layout(c, m, 0);
    if (has_hints(w)) {
        l.row += text_line_height(hint_size(m));
        l.rows = std::max(1, (c.height - l.top) / l.row);
    }
    // Without a cursor the list is laid out from the top, though no row gets a frame.
    l.current = w.cursor >= 0 ? static_cast<size_t>(w.cursor) : 0;
    l.first = l.current >= static_cast<size_t>(l.rows) ? l.current - static_cast<size_t>(l.rows) + 1 : 0;
    return l;
}

void draw_config_editor(const icanvas &c, const Metrics &m, const Window &w) {
    fill_rect(c, 0, 0, c.width, c.height, kWhite);
    title_bar(c, m, 0, 0, c.width, shown_text(w.title));
    const ListLayout l = config_layout(c, m, w);
    const int row = l.row;
    int y = l.top;
    for (size_t i = l.first; i < w.items.size(); ++i) {
        const ConfigEntry &e = w.items[i];
        if (y + row > c.height) break;
        if (e.type == CFG_INFO) {
            fill_rect(c, 0, y, c.width, row, kLightGrey);
            draw_text(c, m.pad, y + m.pad / 4, fit_text(shown_text(e.text), m.size, c.width - 2 * m.pad), m.size, kBlack);
        } else {
            // The stored value replaces the default when the configuration has the item's key, in
            // the same order as OpenConfigEditor records it.
            std::string value = e.deflt;
            if (w.config) {
                auto it = w.config->values.find(e.key);
                if (it != w.config->values.end()) value = it->second;
            }
            bool here = w.cursor >= 0 && i == static_cast<size_t>(w.cursor);
            // While a row is edited its unfinished entry shows in place of the stored value, with
            // a bar as the cursor.
            if (here && w.editing) {
                value = w.entry + "|";
            } else if (e.type == CFG_INDEX) {
                // A choice is stored as its index in text form: "2" shows choices[2]. A value that
                // is no number, or lies out of range, shows as it stands.
                int idx = leading_int(value.c_str(), -1);
                if (idx >= 0 && static_cast<size_t>(idx) < e.choices.size()) value = e.choices[static_cast<size_t>(idx)];
                value = shown_text(value);
            }
            // The value is cut to a third of the width and measured before the label is drawn,
            // because the label gets the space left over.
            std::string v = fit_text(value, m.size, c.width / 3);
            int vw = text_width(v, m.size);
            draw_text(c, m.pad, y + m.pad / 4, fit_text(shown_text(e.text), m.size, c.width - vw - 3 * m.pad), m.size, kBlack);
            draw_text(c, c.width - m.pad - vw, y + m.pad / 4, v, m.size, kBlack);
            if (!e.hint.empty())
                draw_text(c, m.pad, y + m.pad / 4 + m.line, fit_text(shown_text(e.hint), hint_size(m), c.width - 2 * m.pad),
                          hint_size(m), kMidGrey);
            // A thin rule on the row's last pixel line; the frame of the current row is drawn
            // afterwards so that the rule does not cover it.
            fill_rect(c, m.pad, y + row - 1, c.width - 2 * m.pad, 1, kLightGrey);
            if (here) frame_rect(c, 2, y, c.width - 4, row, kBlack);
        }
        y += row;
    }
}

void draw_hourglass(const icanvas &c) {
    // A tenth of the shorter side, at least 24 pixels: 60 on a 600x800 screen.
    int s = std::max(24, std::min(c.width, c.height) / 10);
    int x = (c.width - s) / 2, y = (c.height - s) / 2;
    box(c, x, y, s, s);
    // The glass stands a quarter in from the sides and a sixth from top and bottom; its four
    // slanted lines meet at the middle of the box.
    int l = x + s / 4, r = x + s - s / 4, t = y + s / 6, b = y + s - s / 6, mx = x + s / 2, my = y + s / 2;
    draw_line(c, l, t, r, t, kBlack);
    draw_line(c, l, b, r, b, kBlack);
    draw_line(c, l, t, mx, my, kBlack);
    draw_line(c, r, t, mx, my, kBlack);
    draw_line(c, l, b, mx, my, kBlack);
    draw_line(c, r, b, mx, my, kBlack);
    fill_rect(c, mx - s / 8, b - s / 8, s / 4, s / 8, kBlack);
}

// Empty buttons are left out, so an index here plus 1 is the button's number only because Dialog
// moves a lone second button to the first place.
std::vector<std::string> dialog_buttons(const Window &w) {
    std::vector<std::string> buttons;
    if (!w.button1.empty()) buttons.push_back(shown_text(w.button1));
    if (!w.button2.empty()) buttons.push_back(shown_text(w.button2));
    return buttons;
}

// Drawing and hit testing share this text: a typed number could wrap onto another line and move
// the buttons.
std::string page_selector_text(const Window &w) {
    std::string t = translate("@Page");
    if (!w.entry.empty()) t += " " + w.entry;
    return t;
}

// The right and bottom edges lie outside: a box at 10 with a width of 5 covers 10 to 14.
bool within(int x, int y, int bx, int by, int bw, int bh) {
    return x >= bx && y >= by && x < bx + bw && y < by + bh;
}

// Gives the 1-based button, or 0 for a point in the gaps or on the text.
int button_under(const Metrics &m, const TextBoxLayout &b, size_t buttons, int x, int y) {
    for (size_t i = 0; i < buttons; ++i)
        if (within(x, y, button_x(b, m, i), b.button_y, b.button_w, b.button_h)) return static_cast<int>(i) + 1;
    return 0;
}

void draw_window(const icanvas &c, const Metrics &m, const Window &w) {
    switch (w.kind) {
    case WindowKind::menu: draw_menu(c, m, w); break;
    case WindowKind::dialog:
        draw_text_box(c, m, w.icon, shown_text(w.title), shown_text(w.text), dialog_buttons(w), w.button_focus);
        break;
    case WindowKind::keyboard: draw_keyboard(c, m, w); break;
    case WindowKind::page_selector:
        draw_text_box(c, m, 0, translate("@Goto_page"), page_selector_text(w), {"-", "+"}, w.button_focus);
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

// Repeats the layout of draw_window for the same window state and finds what lies under the point.
// Fields that do not apply to the window's kind, or find nothing, keep the defaults of WindowHit.
WindowHit hit_window(const Window &w, int x, int y) {
    const icanvas &c = device().canvas;
    const Metrics m = metrics(c);
    WindowHit hit;
    switch (w.kind) {
    case WindowKind::menu: {
        std::vector<MenuBox> boxes = menu_boxes(c, m, w);
        // The deepest level is tried first because it is drawn last and overlaps its parent. The
        // decrement inside the condition lets the unsigned counter stop after level 0.
        for (size_t level = boxes.size(); level-- > 0;) {
            const MenuBox &b = boxes[level];
            if (!within(x, y, b.x, b.y, b.w, b.h)) continue;
            hit.inside = true;
            hit.level = static_cast<int>(level);
            // A point on the padding above the first row is inside the menu but hits no item.
            if (y >= b.first) {
                int i = (y - b.first) / b.row;
                if (i < static_cast<int>(b.entries->size()) && b.first + (i + 1) * b.row <= b.y + b.h) hit.item = i;
            }
            break;
        }
        break;
    }
    case WindowKind::dialog:
    case WindowKind::page_selector: {
        const bool dialog = w.kind == WindowKind::dialog;
        std::vector<std::string> buttons = dialog ? dialog_buttons(w) : std::vector<std::string>{"-", "+"};
        // The arguments have to match those draw_window gives draw_text_box, or the buttons would
        // be looked for in the wrong place.
        TextBoxLayout b = text_box_layout(c, m, dialog ? w.icon : 0,
                                          dialog ? shown_text(w.text) : page_selector_text(w), buttons.size());
        hit.inside = within(x, y, b.x, b.y, b.w, b.h);
        hit.button = hit.inside ? button_under(m, b, buttons.size(), x, y) : 0;
        break;
    }
    case WindowKind::contents:
    case WindowKind::config_editor: {
        const bool contents = w.kind == WindowKind::contents;
        ListLayout l = contents ? list_layout(c, m, contents_current(w)) : config_layout(c, m, w);
        const size_t count = contents ? w.contents.size() : w.items.size();
        // These lists fill the whole screen, so no point is outside; the title bar simply yields
        // no item.
        hit.inside = true;
        if (y >= l.top) {
            // Adds the scroll offset: with a top of 36, rows of 24 and first 10, a y of 90 gives
            // 54 / 24 = 2 and so row 12.
            size_t i = l.first + static_cast<size_t>((y - l.top) / l.row);
            // A row cut off by the bottom edge is not drawn, so it is not hit either.
            if (i < count && l.top + static_cast<int>(i - l.first + 1) * l.row <= c.height) hit.item = static_cast<int>(i);
        }
        break;
    }
    case WindowKind::keyboard:
        hit.inside = y >= c.height - std::min(c.height, (m.line + m.pad) * 7);
        break;
    case WindowKind::dictionary:
    case WindowKind::front_light:
        // The whole screen counts, not just the box that is drawn.
        hit.inside = true;
        break;
    }
    return hit;
}

// The number of whole rows on one screen, not the number of entries. An editor with hints fits
// fewer, which is why it needs its own layout.
int list_rows_shown(const Window &w) {
    const icanvas &c = device().canvas;
    const Metrics m = metrics(c);
    return w.kind == WindowKind::config_editor ? config_layout(c, m, w).rows : list_layout(c, m, 0).rows;
}

// Rebuilds the whole picture on every call, with nothing kept from the last one. The reduction to
// 16 levels comes last so that it covers the windows too: 0x9c has the top bits 9, and 9 * 17 =
// 153 is 0x99.
void compose_screen(Composite &out, bool with_windows) {
    const icanvas &src = device().canvas;
    out.pixels.assign(src.addr, src.addr + static_cast<size_t>(src.scanline) * static_cast<size_t>(src.height));
    // Takes over the size and format, but also the viewer's pixel address; until addr is
    // redirected below, drawing would land on the viewer's own screen.
    out.canvas = src;
    // The viewer may have left a smaller clip area set, which would cut the windows. The clip
    // bounds are inclusive, hence width - 1 and height - 1.
    out.canvas.clipx1 = out.canvas.clipy1 = 0;
    out.canvas.clipx2 = src.width - 1;
    out.canvas.clipy2 = src.height - 1;
    out.canvas.addr = out.pixels.data();
    if (with_windows) {
        const Metrics m = metrics(out.canvas);
        const WindowState &ws = windows();
        // Bottom of the stack first, so the newest window covers the older ones.
        for (const Window &w : ws.stack) draw_window(out.canvas, m, w);
        if (ws.message) draw_text_box(out.canvas, m, ws.message->icon, shown_text(ws.message->title), shown_text(ws.message->text), {});
        if (ws.hourglass) draw_hourglass(out.canvas);
    }
    // A 16-level panel shows the top four bits of every byte it is given, windows included.
    if (env().sixteen_levels)
        for (uint8_t &v : out.pixels) v = static_cast<uint8_t>((v >> 4) * 17);
}

} // namespace lmqdesk
