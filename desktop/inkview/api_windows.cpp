// The platform's window operations: each records itself and opens a window over the screen;
// the script's lines (or a front end) answer it later. Message and hourglass do not wait.
#include <string>

#include "desktop/inkview/config_file.h"
#include "desktop/inkview/env.h"
#include "desktop/inkview/events.h"
#include "desktop/inkview/transcript.h"
#include "desktop/inkview/windows.h"

using namespace lmqdesk;

namespace {

// Turns each platform call into transcript lines and, for the calls that open something, a Window
// pushed on the shared stack with the caller's handler stored in it for the later answer. Titles,
// texts, menus and list rows are copied into the window, but the keyboard's buffer and the
// editor's iconfig are kept as the caller's pointers and have to stay valid while the window is
// open. The passing message and the hourglass are single slots beside the stack, so a new message
// replaces the one before.
std::string s(const char *t) { return t ? std::string(t) : std::string(); }

// Null stands for a type without a word; record_menu then writes the bare number.
const char *kind_word(int type) {
    switch (type) {
    case ITEM_HEADER: return "header";
    case ITEM_ACTIVE: return "active";
    case ITEM_SUBMENU: return "submenu";
    default: return nullptr;
    }
}

// Writes two spaces a level and calls itself for submenus. OpenMenu starts at level 1, so top
// items get two spaces and their submenu items four.
void record_menu(const std::vector<MenuEntry> &menu, int level) {
    std::string indent(static_cast<size_t>(level) * 2, ' ');
    for (const MenuEntry &e : menu) {
        const char *k = kind_word(e.type);
        std::string kind = k ? k : std::to_string(e.type);
        transcript_printf("%s%s %d %s", indent.c_str(), kind.c_str(), e.command,
                          quoted(e.text).c_str());
        if (!e.submenu.empty()) record_menu(e.submenu, level + 1);
    }
}

// As with kind_word, null makes the caller write the type's number.
const char *config_kind_word(int type) {
    switch (type) {
    case CFG_TEXT: return "text";
    case CFG_INDEX: return "choice";
    case CFG_INFO: return "info";
    case CFG_NUMBER: return "number";
    default: return nullptr;
    }
}

} // namespace

extern "C" {

void Message(int icon, const char *title, const char *text, int timeout_ms) {
    transcript_printf("Message %d %s %s %d", icon, quoted(title).c_str(), quoted(text).c_str(),
                      timeout_ms);
    windows().message = PassingMessage{icon, s(title), s(text), timeout_ms};
    // Goes up even when the same message comes again, so a repeat can be told from the one already
    // showing.
    ++windows().message_serial;
}

void Dialog(int icon, const char *title, const char *text, const char *button1,
            const char *button2, iv_dialoghandler handler) {
    transcript_printf("Dialog %d %s %s %s %s", icon, quoted(title).c_str(), quoted(text).c_str(),
                      quoted(button1).c_str(), quoted(button2).c_str());
    Window w;
    w.kind = WindowKind::dialog;
    w.icon = icon;
    w.title = s(title);
    w.text = s(text);
    w.button1 = s(button1);
    w.button2 = s(button2);
    w.dialog_handler = handler;
    // Without buttons there is nothing to answer: it shows like a message.
    w.modal = !w.button1.empty() || !w.button2.empty();
    // A lone second button moves to the first place: "" and "Close" become "Close" and "". Button
    // 1 thus has a label whenever the dialog is modal, which the automatic answer relies on. The
    // transcript has already recorded the caller's own order.
    if (w.button1.empty() && !w.button2.empty()) std::swap(w.button1, w.button2);
    push_window(std::move(w));
}

void OpenMenu(imenu *menu, int highlighted, int x, int y, iv_menuhandler handler) {
    transcript_printf("OpenMenu %d %d %d", highlighted, x, y);
    Window w;
    w.kind = WindowKind::menu;
    // The copy has to come before record_menu, which walks the copied entries and not the caller's
    // imenu.
    w.menu = copy_menu(menu);
    record_menu(w.menu, 1);
    w.highlighted = highlighted;
    w.x = x;
    w.y = y;
    w.menu_handler = handler;
    push_window(std::move(w));
}

void OpenKeyboard(const char *title, char *buffer, int maxlen, int flags,
                  iv_keyboardhandler handler) {
    std::string prefill;
    // The scan stops at the terminator or after maxlen bytes, so an unterminated buffer is not
    // read further: with maxlen 4, "abcdef" gives "abcd". A null buffer or a maxlen of 0 or less
    // leaves the prefill empty.
    if (buffer && maxlen > 0) {
        size_t n = 0;
        while (n < static_cast<size_t>(maxlen) && buffer[n]) ++n;
        prefill.assign(buffer, n);
    }
    transcript_printf("OpenKeyboard %s %s %d %d", quoted(title).c_str(), quoted(prefill).c_str(),
                      maxlen, flags);
    Window w;
    w.kind = WindowKind::keyboard;
    w.title = s(title);
    w.text = prefill;
    w.buffer = buffer;
    w.maxlen = maxlen;
    w.mode = flags;
    // An empty prefill is never selected, whatever the flags say.
    w.text_selected = !prefill.empty() && !(flags & kKeyboardNoSelect);
    w.keyboard_handler = handler;
    push_window(std::move(w));
}

void OpenPageSelector(iv_pageselecthandler handler) {
    transcript_line("OpenPageSelector");
    Window w;
    w.kind = WindowKind::page_selector;
    w.page_handler = handler;
    push_window(std::move(w));
}

// Looked up by name by the viewer: firmware 6 has none.
__attribute__((visibility("default"))) void OpenContents(tocentry *toc, int count,
                                                         long long position,
                                                         iv_tochandler handler) {
    transcript_printf("OpenContents %d %lld", count, position);
    Window w;
    w.kind = WindowKind::contents;
    w.position = position;
    w.contents_handler = handler;
    // A null table or a count of 0 or less gives an empty list, and the window still opens.
    for (int i = 0; toc && i < count; ++i) {
        ContentsEntry e{toc[i].level, toc[i].page, toc[i].position, s(toc[i].text)};
        transcript_printf("  %d %d %lld %s", e.level, e.page, e.position, quoted(e.text).c_str());
        w.contents.push_back(std::move(e));
    }
    push_window(std::move(w));
}

void OpenConfigEditor(const char *title, iconfig *cfg, void *items, iv_confighandler handler,
                      iv_itemchangehandler itemhandler) {
    transcript_printf("OpenConfigEditor %s", quoted(title).c_str());
    Window w;
    w.kind = WindowKind::config_editor;
    w.title = s(title);
    w.config = cfg;
    // The items arrive untyped because their record layout varies; the flag tells the copying
    // function which layout to walk.
    w.items = copy_config_items(items, uses_nine_word_config_items());
    w.config_handler = handler;
    w.item_handler = itemhandler;
    for (const ConfigEntry &e : w.items) {
        const char *k = config_kind_word(e.type);
        std::string kind = k ? k : std::to_string(e.type);
        std::string value;
        // Info rows carry no value and are recorded with an empty one. For the others a value
        // stored in cfg wins over the item's default: default "1" with "3" stored under the key is
        // recorded as "3".
        if (e.type != CFG_INFO) {
            value = e.deflt;
            if (cfg) {
                auto it = cfg->values.find(e.key);
                if (it != cfg->values.end()) value = it->second;
            }
        }
        transcript_printf("  %s %s %s %s", kind.c_str(), quoted(e.key).c_str(),
                          quoted(e.text).c_str(), quoted(value).c_str());
    }
    push_window(std::move(w));
}

void OpenDictionaryView(iv_wlist *wordlist, const char *dictionary) {
    transcript_line("OpenDictionaryView");
    Window w;
    w.kind = WindowKind::dictionary;
    // There is no handler and no result to wait for, so the window does not count as modal.
    w.modal = false;
    // The looked-up word is the title and the dictionary's name the text; without a word list the
    // title stays empty.
    w.title = wordlist ? s(wordlist->word) : std::string();
    w.text = s(dictionary);
    push_window(std::move(w));
}

__attribute__((visibility("default"))) void OpenFrontLightConfig(void) {
    transcript_line("OpenFrontLightConfig");
    Window w;
    w.kind = WindowKind::front_light;
    w.modal = false;
    push_window(std::move(w));
}

void ShowHourglass(void) {
    transcript_line("ShowHourglass");
    // Set before show_now runs, so that the picture it shows can include the hourglass. show_now
    // may be unset, and then the flag waits for the next composed screen.
    windows().hourglass = true;
    if (loop().show_now) loop().show_now();
}

void HideHourglass(void) {
    transcript_line("HideHourglass");
    // Only clears the flag; the hourglass disappears when the screen is next composed.
    windows().hourglass = false;
}

} // extern "C"
