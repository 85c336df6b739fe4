// The platform's windows as state machines: menus, dialogs, the keyboard, the page selector,
// the contents list, the configuration editor, the dictionary and front-light windows, plus
// the passing message and the hourglass. Each keeps its own copy of what the viewer passed, so
// it can be drawn and answered later. They lie over the viewer's screen in a stack (the top one
// answers); compose.h draws them. Answering one closes it before its handler is called, so the
// handler may open the next window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/inkview.h"

namespace lmqdesk {

enum class WindowKind {
    menu,
    dialog,
    keyboard,
    page_selector,
    contents,
    config_editor,
    dictionary,
    front_light
};

const char *window_kind_name(WindowKind k);

// Keyboard mode flags of the platform: a password (shown as dots), and a prefill that is not
// selected (typing appends to it).
inline constexpr int kKeyboardPassword = 0x100;
inline constexpr int kKeyboardNoSelect = 0x200;

struct MenuEntry {
    int type = 0;
    int command = 0;
    std::string text;
    std::vector<MenuEntry> submenu;
};

struct ContentsEntry {
    int level = 0;
    int page = 0;
    long long position = 0;
    std::string text;
};

struct ConfigEntry {
    int type = 0;
    std::string text, hint, key, deflt;
    std::vector<std::string> choices;
    bool has_icon = false;
};

struct Window {
    WindowKind kind = WindowKind::menu;
    bool modal = true;
    // menu
    std::vector<MenuEntry> menu;
    int highlighted = 0, x = 0, y = 0;
    iv_menuhandler menu_handler = nullptr;
    // dialog and dictionary
    int icon = 0;
    std::string title, text, button1, button2;
    iv_dialoghandler dialog_handler = nullptr;
    // keyboard; text_selected: the prefill is selected, so that typing replaces it
    char *buffer = nullptr;
    int maxlen = 0, mode = 0;
    bool text_selected = false;
    iv_keyboardhandler keyboard_handler = nullptr;
    // page selector
    iv_pageselecthandler page_handler = nullptr;
    // contents
    std::vector<ContentsEntry> contents;
    long long position = 0;
    iv_tochandler contents_handler = nullptr;
    // configuration editor
    iconfig *config = nullptr;
    std::vector<ConfigEntry> items;
    iv_confighandler config_handler = nullptr;
    iv_itemchangehandler item_handler = nullptr;
    // Navigation by a front end that is worked by hand (the script answers directly and
    // leaves these as they are, so that nothing extra shows). menu_open: the submenu item
    // opened at each level; cursor: the highlighted item of the deepest menu level, list row or
    // editor item (-1: none chosen by hand); button_focus: the dialog or page-selector button
    // (0: none); entry and editing: the page number being typed, or the editor value being
    // edited.
    std::vector<int> menu_open;
    int cursor = -1;
    int button_focus = 0;
    std::string entry;
    bool editing = false;
};

struct PassingMessage {
    int icon = 0;
    std::string title, text;
    int timeout_ms = 0; // how long a front end with a clock shows it
};

struct WindowState {
    std::vector<Window> stack;
    std::optional<PassingMessage> message; // shown until the next input line
    unsigned long message_serial = 0;      // counts messages, so a repeated one is seen as new
    bool hourglass = false;
};

WindowState &windows();
void reset_windows();

// The top window, or null.
Window *top_window();
// The top modal window, or null.
Window *top_modal_window();
bool modal_window_open();
void push_window(Window w);
// Removes the top window.
void pop_window();
// Forgets the message and the non-modal windows that an input line dismisses.
void dismiss_passing_windows();
// A configuration being closed: windows bound to it no longer touch it.
void forget_config(iconfig *cfg);

// Copies a menu list (at most kMaxMenuDepth levels of submenus, kMaxMenuItems items a level).
std::vector<MenuEntry> copy_menu(const imenu *menu, int depth = 0);
// The active item with the command, in the menu or any of its submenus.
const MenuEntry *find_menu_command(const std::vector<MenuEntry> &menu, int command);
// Reads a configuration-editor table in the layout of the emulated firmware.
std::vector<ConfigEntry> copy_config_items(const void *items, bool nine_words);
inline constexpr int kMaxMenuDepth = 8;
inline constexpr int kMaxMenuItems = 1000;

// Copies text into the keyboard's buffer of size bytes: at most size - 1 bytes, cut before an
// incomplete UTF-8 sequence, then the terminating NUL.
void copy_bounded_text(char *buffer, int size, const std::string &text);

// Answers to the top window, as the script's lines give them. Each returns false (and sets
// *why) when the top window cannot take the answer; then nothing changes.
bool answer_menu(int command, std::string *why);
bool answer_menu_cancel(std::string *why);
bool answer_dialog(int button, std::string *why);
bool answer_text(const std::string &text, std::string *why);
bool answer_cancel(std::string *why);
bool answer_contents(long long position, std::string *why);
bool answer_page(int page, std::string *why);
bool answer_config(const std::string &key, const std::string &value, std::string *why);
bool answer_config_close(std::string *why);

} // namespace lmqdesk
