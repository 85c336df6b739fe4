// Working the platform's windows by hand: keys and clicks move the highlight through menus and
// their submenus, dialog buttons, the contents list and the configuration editor, and answer the
// top window as a script's line would (through the answers of windows.h). Typed text goes to the
// keyboard, the page number being entered and the editor value being edited.
#pragma once

#include <string>

namespace lmqdesk {

enum class NavKey { up, down, left, right, page_up, page_down, ok, back, erase };

// A key for the top modal window; false when none is open (the key is the viewer's then).
bool window_key(NavKey key);
// Typed text (UTF-8) for the top modal window; false when it takes no text.
bool window_text(const std::string &utf8);
// A click at a screen point on the top modal window; false when none is open.
bool window_click(int x, int y);
// Whether the top modal window takes typed text now: the keyboard, the page selector, or an
// editor item being edited. Letter keys are text then, not commands of the front end.
bool window_takes_text();

// Gives a window that was just opened its highlight: the configuration editor opens on its
// first item. Called by the front end before it shows a frame.
void focus_opened_window();

// Appends text to a value that may hold at most max_bytes bytes, whole characters only.
void append_bounded(std::string &value, const std::string &utf8, size_t max_bytes);
// Removes the last character (UTF-8).
void erase_last_char(std::string &value);

} // namespace lmqdesk
