// Keys, typed text and clicks on the platform's windows.
#include "desktop/inkview/window/window_nav.h"

#include <string>
#include <vector>

#include "desktop/inkview/compose.h"
#include "desktop/inkview/config_file.h"
#include "desktop/inkview/windows.h"

namespace lmqdesk {

namespace {

// Routes keys, typed text and clicks to the topmost modal window and turns them into cursor moves,
// edits or answers. window_key, window_text and window_click look that window up on each call and
// pick a handler by its kind, while the progress of the interaction stays in the Window itself:
// cursor, open submenus, focused button, typed entry. A click on a menu or list item sets the
// cursor and then takes the same path as the OK key. A false result means that the input was not
// consumed, as when no modal window is open.
constexpr size_t kMaxPageDigits = 9;
// A limit in bytes, not in characters.
constexpr size_t kMaxEditorValue = 1024;

// ---- menus

bool selectable(const MenuEntry &e) { return e.type == ITEM_ACTIVE || e.type == ITEM_SUBMENU; }

// The entries of the deepest open level.
const std::vector<MenuEntry> &menu_level(const Window &w, size_t level) {
    // Each number in menu_open is the index of the submenu entry opened at that level: [2, 0]
    // leads into the submenu of entry 2 and from there into that of its entry 0. An index outside
    // its list ends the walk at the level reached.
    const std::vector<MenuEntry> *entries = &w.menu;
    for (size_t l = 0; l < level && l < w.menu_open.size(); ++l) {
        int i = w.menu_open[l];
        if (i < 0 || static_cast<size_t>(i) >= entries->size()) break;
        entries = &(*entries)[static_cast<size_t>(i)].submenu;
    }
    return *entries;
}

const std::vector<MenuEntry> &deepest(const Window &w) { return menu_level(w, w.menu_open.size()); }

// Returns -1 for an empty list as well as for one without a command or submenu, which callers take
// as "no cursor".
int first_selectable(const std::vector<MenuEntry> &entries) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (selectable(entries[i])) return static_cast<int>(i);
    return -1;
}

// Gives the menu a cursor when it has none: the highlighted command's item, else the first
// (true then: nothing was highlighted, so the first step only shows the cursor).
bool menu_cursor(Window &w) {
    if (w.cursor >= 0) return false;
    const std::vector<MenuEntry> &entries = deepest(w);
    // The highlighted command is looked for at the top level only; inside a submenu the cursor was
    // already set when it was opened.
    if (w.menu_open.empty())
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].type == ITEM_ACTIVE && entries[i].command == w.highlighted) {
                w.cursor = static_cast<int>(i);
                return false;
            }
    w.cursor = first_selectable(entries);
    return true;
}

void menu_step(Window &w, int delta) {
    // The first key press on a menu without a highlighted item is used up by showing the cursor.
    if (menu_cursor(w)) return;
    const std::vector<MenuEntry> &entries = deepest(w);
    const int n = static_cast<int>(entries.size());
    if (n == 0 || w.cursor < 0) return;
    int i = w.cursor;
    // At most n steps are made, so a menu with nothing else to select brings the cursor back to
    // where it was instead of looping forever.
    for (int tries = 0; tries < n; ++tries) {
        // Adding n keeps the remainder from going negative: with 4 entries, going up from 0 gives
        // (0 - 1 + 4) % 4 = 3.
        i = (i + delta + n) % n;
        if (selectable(entries[static_cast<size_t>(i)])) break;
    }
    w.cursor = i;
}

// Opens the submenu or chooses the command under the cursor.
bool menu_choose(Window &w) {
    menu_cursor(w);
    const std::vector<MenuEntry> &entries = deepest(w);
    if (w.cursor < 0 || static_cast<size_t>(w.cursor) >= entries.size()) return true;
    const MenuEntry &e = entries[static_cast<size_t>(w.cursor)];
    if (e.type == ITEM_SUBMENU) {
        int first = first_selectable(e.submenu);
        // A submenu with nothing selectable is not opened, as the cursor would have no place in
        // it.
        if (first < 0) return true;
        // The parent's index is saved before the cursor moves into the submenu; menu_back takes it
        // from there to return to the same entry.
        w.menu_open.push_back(w.cursor);
        w.cursor = first;
        return true;
    }
    if (e.type == ITEM_ACTIVE) answer_menu(e.command, nullptr);
    return true;
}

bool menu_back(Window &w, bool cancel_at_top) {
    if (!w.menu_open.empty()) {
        w.cursor = w.menu_open.back();
        w.menu_open.pop_back();
    } else if (cancel_at_top) {
        // Only Back and Erase cancel the menu at its top level; Left passes false and does nothing
        // there.
        answer_menu_cancel(nullptr);
    }
    return true;
}

bool menu_key(Window &w, NavKey k) {
    switch (k) {
    case NavKey::up:
    case NavKey::page_up: menu_step(w, -1); return true;
    case NavKey::down:
    case NavKey::page_down: menu_step(w, 1); return true;
    case NavKey::right: {
        // Right opens a submenu but never chooses a command, so the entry's type is checked before
        // menu_choose is called.
        menu_cursor(w);
        const std::vector<MenuEntry> &entries = deepest(w);
        if (w.cursor >= 0 && static_cast<size_t>(w.cursor) < entries.size() &&
            entries[static_cast<size_t>(w.cursor)].type == ITEM_SUBMENU)
            menu_choose(w);
        return true;
    }
    case NavKey::ok: return menu_choose(w);
    case NavKey::left: return menu_back(w, false);
    case NavKey::back:
    case NavKey::erase: return menu_back(w, true);
    }
    return true;
}

bool menu_click(Window &w, int x, int y) {
    WindowHit hit = hit_window(w, x, y);
    if (!hit.inside) {
        answer_menu_cancel(nullptr);
        return true;
    }
    if (hit.item < 0) return true;
    // The hit may lie on any open level, not just the deepest one, so the item is looked up in the
    // list of its own level.
    const std::vector<MenuEntry> &entries = menu_level(w, static_cast<size_t>(hit.level));
    if (!selectable(entries[static_cast<size_t>(hit.item)])) return true;
    // Levels deeper than the clicked one are closed first, because menu_choose reads the cursor as
    // an index into the deepest open level.
    w.menu_open.resize(static_cast<size_t>(hit.level));
    w.cursor = hit.item;
    return menu_choose(w);
}

// ---- dialogs and the page selector

int dialog_buttons(const Window &w) { return w.button2.empty() ? 1 : 2; }

// The focus stops at the first and last button instead of wrapping. A button_focus of 0 means that
// none has been moved to, so Right in a two-button dialog goes straight to button 2.
bool dialog_key(Window &w, NavKey k) {
    const int n = dialog_buttons(w);
    const int focus = w.button_focus ? w.button_focus : 1; // OK presses button 1 before any move
    switch (k) {
    case NavKey::left:
    case NavKey::up: w.button_focus = focus <= 1 ? 1 : focus - 1; return true;
    case NavKey::right:
    case NavKey::down: w.button_focus = focus >= n ? n : focus + 1; return true;
    case NavKey::ok: answer_dialog(w.button_focus ? w.button_focus : 1, nullptr); return true;
    // Back answers with the last button: the second of two, or the only one.
    case NavKey::back: answer_dialog(n, nullptr); return true;
    default: return true;
    }
}

// The entry must be empty or start with a number, since std::stoll throws otherwise.
long long page_number(const Window &w) { return w.entry.empty() ? 0 : std::stoll(w.entry); }

void page_step(Window &w, int delta) {
    long long n = page_number(w) + delta;
    // Steps never go below page 1: from 5, ten back gives 1, and an empty entry counts as 0, so
    // one step either way also gives 1.
    if (n < 1) n = 1;
    std::string s = std::to_string(n);
    // A step that would need a tenth digit is dropped: 999999999 stays as it is. Nine digits also
    // fit an int, which the cast on OK depends on.
    if (s.size() <= kMaxPageDigits) w.entry = s;
}

bool page_key(Window &w, NavKey k) {
    switch (k) {
    case NavKey::up:
    case NavKey::right: page_step(w, 1); return true;
    case NavKey::down:
    case NavKey::left: page_step(w, -1); return true;
    case NavKey::page_up: page_step(w, 10); return true;
    case NavKey::page_down: page_step(w, -10); return true;
    case NavKey::erase: erase_last_char(w.entry); return true;
    case NavKey::ok:
        if (!w.entry.empty()) answer_page(static_cast<int>(page_number(w)), nullptr);
        return true;
    case NavKey::back: answer_cancel(nullptr); return true;
    }
    return true;
}

// ---- the contents list and the configuration editor

int contents_cursor(const Window &w) {
    // Before any move the cursor stands on the entry whose position equals the window's; with
    // several such entries the last one wins, and with none the first entry is used.
    if (w.cursor >= 0) return w.cursor;
    int current = 0;
    for (size_t i = 0; i < w.contents.size(); ++i)
        if (w.contents[i].position == w.position) current = static_cast<int>(i);
    return current;
}

int clamp_index(int i, size_t count) {
    // An empty list gives -1, which the contents list reads as "no cursor yet".
    if (count == 0) return -1;
    if (i < 0) return 0;
    if (static_cast<size_t>(i) >= count) return static_cast<int>(count) - 1;
    return i;
}

bool contents_key(Window &w, NavKey k) {
    // A page step is one row less than is shown, so one row stays in sight as an anchor, and at
    // least 1 so that the key still moves.
    const int page = std::max(1, list_rows_shown(w) - 1);
    int c = contents_cursor(w);
    switch (k) {
    case NavKey::up: w.cursor = clamp_index(c - 1, w.contents.size()); return true;
    case NavKey::down: w.cursor = clamp_index(c + 1, w.contents.size()); return true;
    case NavKey::page_up:
    case NavKey::left: w.cursor = clamp_index(c - page, w.contents.size()); return true;
    case NavKey::page_down:
    case NavKey::right: w.cursor = clamp_index(c + page, w.contents.size()); return true;
    case NavKey::ok:
        // With an empty list c is 0, and this check keeps OK from reading past its end.
        if (c >= 0 && static_cast<size_t>(c) < w.contents.size())
            answer_contents(w.contents[static_cast<size_t>(c)].position, nullptr);
        return true;
    case NavKey::back:
    case NavKey::erase: answer_cancel(nullptr); return true;
    }
    return true;
}

bool editable(const ConfigEntry &e) { return e.type != CFG_INFO; }

// When no entry can be edited the cursor stays negative, and config_item then returns null.
void config_cursor(Window &w) {
    if (w.cursor >= 0) return;
    for (size_t i = 0; i < w.items.size(); ++i)
        if (editable(w.items[i])) {
            w.cursor = static_cast<int>(i);
            return;
        }
}

void config_step(Window &w, int delta) {
    config_cursor(w);
    if (w.cursor < 0) return;
    // Entries that cannot be edited are skipped. When none is left in that direction the loop runs
    // out and the cursor stays; there is no wrapping.
    for (int i = w.cursor + delta; i >= 0 && static_cast<size_t>(i) < w.items.size(); i += delta)
        if (editable(w.items[static_cast<size_t>(i)])) {
            w.cursor = i;
            return;
        }
}

std::string config_value(const Window &w, const ConfigEntry &e) {
    // A value stored in the configuration wins over the entry's default, even when the stored
    // value is an empty string.
    if (w.config) {
        auto it = w.config->values.find(e.key);
        if (it != w.config->values.end()) return it->second;
    }
    return e.deflt;
}

const ConfigEntry *config_item(const Window &w) {
    if (w.cursor < 0 || static_cast<size_t>(w.cursor) >= w.items.size()) return nullptr;
    return &w.items[static_cast<size_t>(w.cursor)];
}

// Moves a choice or a number by delta (choices wrap around).
void config_change(Window &w, int delta) {
    const ConfigEntry *e = config_item(w);
    if (!e) return;
    std::string key = e->key;
    int v = leading_int(config_value(w, *e).c_str(), 0);
    if (e->type == CFG_INDEX) {
        const int n = static_cast<int>(e->choices.size());
        if (n == 0) return;
        // The double remainder keeps the result within 0 to n - 1 for negative values too: with 3
        // choices, 0 - 1 gives -1, then 2. A stored index beyond the list is also brought back
        // into range.
        v = ((v + delta) % n + n) % n;
    } else if (e->type == CFG_NUMBER) {
        v += delta;
    } else {
        // Entries of other types have no next or previous value, so Left and Right leave them
        // alone.
        return;
    }
    answer_config(key, std::to_string(v), nullptr);
}

bool config_key(Window &w, NavKey k) {
    config_cursor(w);
    const ConfigEntry *e = config_item(w);
    // While a value is being edited the keys act on the typed text alone; the arrows are
    // swallowed, so the cursor cannot leave the entry being edited.
    if (w.editing) {
        switch (k) {
        case NavKey::erase: erase_last_char(w.entry); return true;
        // Typing changes only w.entry, so leaving the editing state is enough to drop it; the
        // stored value was never touched.
        case NavKey::back: w.editing = false; return true;
        case NavKey::ok: {
            std::string key = e ? e->key : std::string();
            std::string value = w.entry;
            // A number that does not parse stays open for editing.
            if (e && answer_config(key, value, nullptr)) {
                // The window is looked up again and its kind checked after the answer, so editing
                // is ended on the editor that is on top now, not through the reference held from
                // before.
                if (Window *top = top_modal_window(); top && top->kind == WindowKind::config_editor)
                    top->editing = false;
            }
            return true;
        }
        default: return true;
        }
    }
    switch (k) {
    case NavKey::up: config_step(w, -1); return true;
    case NavKey::down: config_step(w, 1); return true;
    case NavKey::page_up:
        // The step counts editable entries, not rows, so passing over information rows moves the
        // cursor further than one page of rows.
        for (int i = 0; i < list_rows_shown(w) - 1; ++i) config_step(w, -1);
        return true;
    case NavKey::page_down:
        for (int i = 0; i < list_rows_shown(w) - 1; ++i) config_step(w, 1);
        return true;
    case NavKey::left: config_change(w, -1); return true;
    case NavKey::right: config_change(w, 1); return true;
    case NavKey::ok:
        if (!e) return true;
        if (e->type == CFG_INDEX) {
            config_change(w, 1);
        } else {
            // Editing starts from the current value, which Backspace and typing then change in
            // place.
            w.entry = config_value(w, *e);
            w.editing = true;
        }
        return true;
    case NavKey::back:
    case NavKey::erase: answer_config_close(nullptr); return true;
    }
    return true;
}

// The keyboard: a selected prefill is replaced by what is typed; a key that edits (Backspace,
// the arrows) keeps it and works on it.
bool keyboard_key(Window &w, NavKey k) {
    switch (k) {
    case NavKey::ok: {
        std::string typed = w.text; // the window and its text go before the handler runs
        answer_text(typed, nullptr);
        return true;
    }
    case NavKey::back: answer_cancel(nullptr); return true;
    case NavKey::erase:
        w.text_selected = false;
        erase_last_char(w.text);
        return true;
    default: w.text_selected = false; return true;
    }
}

// Shared by the contents list and the configuration editor; key is the window's own key handler,
// called with OK once the cursor is on the clicked item. Clicks that hit no item are consumed
// without effect.
bool list_click(Window &w, int x, int y, bool (*key)(Window &, NavKey)) {
    WindowHit hit = hit_window(w, x, y);
    if (hit.item < 0) return true;
    if (w.kind == WindowKind::config_editor) {
        if (!editable(w.items[static_cast<size_t>(hit.item)])) return true;
        // Editing has to end before OK is sent: otherwise the unfinished text would be stored
        // under the key of the item just clicked. What was typed is dropped.
        w.editing = false;
    }
    w.cursor = hit.item;
    return key(w, NavKey::ok);
}

} // namespace

// Adds whole characters until one would pass max_bytes, then stops, so that no character is cut in
// half. With "abc" and a limit of 4, a two-byte letter is refused, and so is whatever follows it.
void append_bounded(std::string &value, const std::string &utf8, size_t max_bytes) {
    size_t i = 0;
    while (i < utf8.size()) {
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The first byte of a UTF-8 character tells its length: 0xc3 starts two bytes, 0xe2 three,
        // 0xf0 four.
        if (c >= 0xf0) len = 4;
        else if (c >= 0xe0) len = 3;
        else if (c >= 0xc0) len = 2;
        if (i + len > utf8.size() || value.size() + len > max_bytes) return;
        value.append(utf8, i, len);
        i += len;
    }
}

void erase_last_char(std::string &value) {
    while (!value.empty()) {
        unsigned char c = static_cast<unsigned char>(value.back());
        value.pop_back();
        // Bytes of the form 10xxxxxx continue a character, so popping goes on until its first byte
        // is gone: for 0xc3 0xa9 both bytes are removed. An empty string is left alone.
        if ((c & 0xc0) != 0x80) return;
    }
}

// Gives a newly opened configuration editor its cursor at once; menus and contents lists work
// theirs out when a key arrives.
void focus_opened_window() {
    Window *w = top_modal_window();
    if (w && w->kind == WindowKind::config_editor) config_cursor(*w);
}

bool window_takes_text() {
    const Window *w = top_modal_window();
    if (!w) return false;
    return w->kind == WindowKind::keyboard || w->kind == WindowKind::page_selector ||
           (w->kind == WindowKind::config_editor && w->editing);
}

bool window_key(NavKey key) {
    Window *w = top_modal_window();
    if (!w) return false;
    switch (w->kind) {
    case WindowKind::menu: return menu_key(*w, key);
    case WindowKind::dialog: return dialog_key(*w, key);
    case WindowKind::keyboard: return keyboard_key(*w, key);
    case WindowKind::page_selector: return page_key(*w, key);
    case WindowKind::contents: return contents_key(*w, key);
    case WindowKind::config_editor: return config_key(*w, key);
    // Other kinds of modal window swallow the key, so it does not reach what lies beneath them.
    default: return true;
    }
}

bool window_text(const std::string &utf8) {
    Window *w = top_modal_window();
    if (!w) return false;
    if (w->kind == WindowKind::keyboard) {
        // The selected prefill is cleared only by the first text typed; later calls append.
        if (w->text_selected) w->text.clear();
        w->text_selected = false;
        // At most maxlen - 1 bytes are kept, 9 for a maxlen of 10; a maxlen of zero or less
        // accepts nothing.
        append_bounded(w->text, utf8, w->maxlen > 0 ? static_cast<size_t>(w->maxlen) - 1 : 0);
        return true;
    }
    if (w->kind == WindowKind::page_selector) {
        // Characters other than digits are dropped one by one, and a zero is refused as the first
        // digit: "0a12" typed into an empty entry leaves "12".
        for (char c : utf8)
            if (c >= '0' && c <= '9' && w->entry.size() < kMaxPageDigits && !(w->entry.empty() && c == '0'))
                w->entry += c;
        return true;
    }
    if (w->kind == WindowKind::config_editor && w->editing) {
        append_bounded(w->entry, utf8, kMaxEditorValue);
        return true;
    }
    return false;
}

bool window_click(int x, int y) {
    Window *w = top_modal_window();
    if (!w) return false;
    switch (w->kind) {
    case WindowKind::menu: return menu_click(*w, x, y);
    case WindowKind::dialog: {
        WindowHit hit = hit_window(*w, x, y);
        // A click beside the buttons is consumed but does not close the dialog.
        if (hit.button) answer_dialog(hit.button, nullptr);
        return true;
    }
    case WindowKind::page_selector: {
        WindowHit hit = hit_window(*w, x, y);
        // Button 1 goes one page back and any other button one page forward; the page is sent only
        // by the OK key.
        if (hit.button) page_step(*w, hit.button == 1 ? -1 : 1);
        return true;
    }
    case WindowKind::contents: return list_click(*w, x, y, contents_key);
    case WindowKind::config_editor: return list_click(*w, x, y, config_key);
    default: return true;
    }
}

} // namespace lmqdesk
