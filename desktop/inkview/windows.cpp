// Window stack and the answers the script (or a front end) gives to the top window.
#include "desktop/inkview/windows.h"

#include <cstring>
#include <memory>

#include "desktop/inkview/config_file.h"

namespace lmqdesk {

namespace {

// Null until windows() is first called, and null again after reset_windows().
std::unique_ptr<WindowState> g_windows;

std::string text_of(const char *s) { return s ? std::string(s) : std::string(); }

// Returns false in every case, so a caller can set the reason and refuse in one return statement;
// why may be null.
bool fail(std::string *why, const std::string &text) {
    if (why) *why = text;
    return false;
}

// The top modal window when it is of the kind, else null with *why set.
Window *top_of_kind(WindowKind kind, std::string *why) {
    // The pointer leads into the stack's vector, so a caller must not use it after a push or pop.
    Window *w = top_modal_window();
    if (!w) {
        fail(why, std::string("no ") + window_kind_name(kind) + " open");
        return nullptr;
    }
    if (w->kind != kind) {
        fail(why, std::string("the open window is a ") + window_kind_name(w->kind) + ", not a " +
                      window_kind_name(kind));
        return nullptr;
    }
    return w;
}

} // namespace

const char *window_kind_name(WindowKind k) {
    switch (k) {
    case WindowKind::menu: return "menu";
    case WindowKind::dialog: return "dialog";
    case WindowKind::keyboard: return "keyboard";
    case WindowKind::page_selector: return "page selector";
    case WindowKind::contents: return "contents list";
    case WindowKind::config_editor: return "configuration editor";
    case WindowKind::dictionary: return "dictionary";
    case WindowKind::front_light: return "front light";
    }
    return "window";
}

WindowState &windows() {
    if (!g_windows) g_windows = std::make_unique<WindowState>();
    return *g_windows;
}

void reset_windows() { g_windows.reset(); }

Window *top_window() {
    auto &s = windows().stack;
    return s.empty() ? nullptr : &s.back();
}

Window *top_modal_window() {
    auto &s = windows().stack;
    // Searched from the top down, so a non-modal window lying above does not hide the modal one
    // that takes the answers.
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (it->modal) return &*it;
    return nullptr;
}

bool modal_window_open() { return top_modal_window() != nullptr; }

void push_window(Window w) { windows().stack.push_back(std::move(w)); }

void pop_window() {
    auto &s = windows().stack;
    if (!s.empty()) s.pop_back();
}

void dismiss_passing_windows() {
    WindowState &ws = windows();
    ws.message.reset();
    auto &s = ws.stack;
    // Running backwards keeps the indexes still to be visited valid after an erase. The test comes
    // before the decrement, so index 0 is visited and the unsigned counter never wraps within the
    // loop.
    for (size_t i = s.size(); i-- > 0;)
        if (!s[i].modal) s.erase(s.begin() + static_cast<std::ptrdiff_t>(i));
}

void forget_config(iconfig *cfg) {
    // Tested directly because windows() would create the state just to find it empty.
    if (!g_windows) return;
    for (Window &w : g_windows->stack)
        if (w.config == cfg) w.config = nullptr;
}

std::vector<MenuEntry> copy_menu(const imenu *menu, int depth) {
    std::vector<MenuEntry> out;
    // Depth counts from 0, so levels 0 to 7 are copied and a submenu below them comes back empty.
    // This also ends the recursion for a menu that leads back to itself.
    if (!menu || depth >= kMaxMenuDepth) return out;
    for (int i = 0; i < kMaxMenuItems && menu[i].type != ITEM_END; ++i) {
        MenuEntry e;
        e.type = menu[i].type;
        e.command = menu[i].index;
        e.text = text_of(menu[i].text);
        if (menu[i].type == ITEM_SUBMENU) e.submenu = copy_menu(menu[i].submenu, depth + 1);
        out.push_back(std::move(e));
    }
    return out;
}

// Finishes the current level before entering submenus, so with a duplicate command the item on
// this level wins even over an earlier submenu's. Only ITEM_ACTIVE items match. The result points
// into the menu passed in and lives no longer than it does.
const MenuEntry *find_menu_command(const std::vector<MenuEntry> &menu, int command) {
    for (const MenuEntry &e : menu)
        if (e.type == ITEM_ACTIVE && e.command == command) return &e;
    for (const MenuEntry &e : menu)
        if (const MenuEntry *f = find_menu_command(e.submenu, command)) return f;
    return nullptr;
}

std::vector<ConfigEntry> copy_config_items(const void *items, bool nine_words) {
    std::vector<ConfigEntry> out;
    if (!items) return out;
    // Compiled once for each of the two table types, so every field is read at the offset of its
    // own layout. The untyped items pointer carries no sign of its layout; nine_words must be
    // right.
    auto copy = [&](const auto *table) {
        for (int i = 0; i < kMaxMenuItems && table[i].type != 0; ++i) {
            ConfigEntry e;
            e.type = table[i].type;
            e.text = text_of(table[i].text);
            e.hint = text_of(table[i].hint);
            e.key = text_of(table[i].name);
            e.deflt = text_of(table[i].deflt);
            e.has_icon = table[i].icon != nullptr;
            // The choices end at a null pointer. Without a list they stay empty, and answer_config
            // then refuses every number for a CFG_INDEX item.
            if (table[i].variant)
                for (int v = 0; v < kMaxMenuItems && table[i].variant[v]; ++v)
                    e.choices.push_back(table[i].variant[v]);
            out.push_back(std::move(e));
        }
    };
    if (nine_words)
        copy(static_cast<const iconfigedit9 *>(items));
    else
        copy(static_cast<const iconfigedit *>(items));
    return out;
}

void copy_bounded_text(char *buffer, int size, const std::string &text) {
    if (!buffer || size <= 0) return;
    // One byte is kept for the NUL, so a size of 1 gives an empty string.
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    if (n < text.size()) {
        // Step back over continuation bytes so no character is cut in half.
        size_t cut = n;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
        n = cut;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

bool answer_menu(int command, std::string *why) {
    Window *w = top_of_kind(WindowKind::menu, why);
    if (!w) return false;
    if (!find_menu_command(w->menu, command))
        return fail(why, "no command " + std::to_string(command) + " in the open menu");
    // Copied out first, because the pop may destroy the window w points to.
    iv_menuhandler h = w->menu_handler;
    pop_window();
    if (h) h(command);
    return true;
}

bool answer_menu_cancel(std::string *why) {
    Window *w = top_of_kind(WindowKind::menu, why);
    if (!w) return false;
    iv_menuhandler h = w->menu_handler;
    pop_window();
    // -1 in place of a command tells the handler that nothing was chosen.
    if (h) h(-1);
    return true;
}

bool answer_dialog(int button, std::string *why) {
    Window *w = top_of_kind(WindowKind::dialog, why);
    if (!w) return false;
    if (button != 1 && button != 2) return fail(why, "a dialog has buttons 1 and 2");
    // An empty second label marks a dialog with one button.
    if (button == 2 && w->button2.empty()) return fail(why, "the dialog has no button 2");
    iv_dialoghandler h = w->dialog_handler;
    pop_window();
    if (h) h(button);
    return true;
}

bool answer_text(const std::string &text, std::string *why) {
    Window *w = top_of_kind(WindowKind::keyboard, why);
    if (!w) return false;
    iv_keyboardhandler h = w->keyboard_handler;
    char *buffer = w->buffer;
    int size = w->maxlen;
    pop_window();
    // Stands in when the window has no usable buffer: the text is dropped and the handler gets an
    // empty string, since null is what answer_cancel passes. Static, so the pointer stays valid
    // after the return.
    static char fallback[2];
    if (buffer && size > 0) {
        copy_bounded_text(buffer, size, text);
    } else {
        // Cleared each time, as an earlier handler may have written to it.
        fallback[0] = '\0';
        buffer = fallback;
    }
    if (h) h(buffer);
    return true;
}

bool answer_cancel(std::string *why) {
    // A dictionary or front light on top is closed before any modal window beneath it is
    // considered.
    Window *top = top_window();
    if (top && !top->modal &&
        (top->kind == WindowKind::dictionary || top->kind == WindowKind::front_light)) {
        pop_window();
        return true;
    }
    Window *w = top_modal_window();
    if (!w) return fail(why, "no keyboard, list or page selector open");
    switch (w->kind) {
    case WindowKind::keyboard: {
        iv_keyboardhandler h = w->keyboard_handler;
        pop_window();
        if (h) h(nullptr);
        return true;
    }
    case WindowKind::contents:
    case WindowKind::page_selector:
        // These two close without their handlers being called.
        pop_window();
        return true;
    default:
        return fail(why, std::string("cancel does not answer a ") + window_kind_name(w->kind));
    }
}

bool answer_contents(long long position, std::string *why) {
    Window *w = top_of_kind(WindowKind::contents, why);
    if (!w) return false;
    iv_tochandler h = w->contents_handler;
    pop_window();
    // The position is passed on as given, without a lookup in the listed entries.
    if (h) h(position);
    return true;
}

bool answer_page(int page, std::string *why) {
    Window *w = top_of_kind(WindowKind::page_selector, why);
    if (!w) return false;
    iv_pageselecthandler h = w->page_handler;
    pop_window();
    if (h) h(page);
    return true;
}

// Unlike the other answers, this leaves the window open, so several items can be changed in turn.
bool answer_config(const std::string &key, const std::string &value, std::string *why) {
    Window *w = top_of_kind(WindowKind::config_editor, why);
    if (!w) return false;
    const ConfigEntry *item = nullptr;
    // The loop runs to the end, so the last of several items with the same key is used.
    for (const ConfigEntry &e : w->items)
        if (e.type != CFG_INFO && e.key == key) item = &e;
    if (!item) return fail(why, "no item \"" + key + "\" in the configuration editor");
    // The pointer is null once forget_config has run for this configuration.
    if (!w->config) return fail(why, "the editor's configuration was closed");
    std::string stored = value;
    if (item->type == CFG_INDEX || item->type == CFG_NUMBER) {
        int n = leading_int(value.c_str(), 0);
        bool digits_only = !value.empty();
        // For an empty value, value[0] is the terminating NUL, so this is still a valid read.
        for (size_t i = (value[0] == '-' ? 1 : 0); i < value.size(); ++i)
            if (value[i] < '0' || value[i] > '9') digits_only = false;
        if (!digits_only || value == "-") return fail(why, "\"" + value + "\" is not a number");
        // With three choices, 0 to 2 pass, while 3 and -1 are refused.
        if (item->type == CFG_INDEX &&
            (n < 0 || static_cast<size_t>(n) >= item->choices.size()))
            return fail(why, "choice " + value + " out of range for \"" + key + "\"");
        // Stores the number's plain form, so "007" becomes "7".
        stored = std::to_string(n);
    }
    w->config->values[key] = storable_config_value(stored);
    // Both handlers are taken before either runs, since the first may close the editor and leave w
    // dangling. The value is already stored when they are called.
    iv_itemchangehandler ih = w->item_handler;
    iv_confighandler h = w->config_handler;
    // A writable copy that outlives the window, even if key refers to text inside it.
    std::string name = key;
    if (ih) ih(name.data());
    if (h) h();
    return true;
}

bool answer_config_close(std::string *why) {
    if (!top_of_kind(WindowKind::config_editor, why)) return false;
    // Neither handler runs on closing; changes were reported as they were made.
    pop_window();
    return true;
}

} // namespace lmqdesk
