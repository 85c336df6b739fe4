// What the controller tests share: a fresh emulated device with the start-up state the menus
// and dialogs expect, a small folder book, and the platform's transcript since a mark.
#pragma once

#include <string>
#include <vector>

namespace ctltest {

// A fresh device root, the tables and fixed menus created, the view's screen area set and
// the global configuration opened, as start-up leaves them.
void start_device();
// A folder book of count pages (8 x 8 pictures of different greys), opened and shown.
// Returns the folder.
std::string open_folder_book(int count);
// A page with four panels in a 2 x 2 grid on white, as a picture file at path.
void write_panel_page(const std::string &path);

// Transcript lines written since the last mark.
void mark();
std::vector<std::string> lines_since_mark();
int count_since_mark(const std::string &prefix);
// The first line since the mark that starts with prefix, or empty.
std::string first_since_mark(const std::string &prefix);
// Answers the open window as a script line would ("text 250", "cancel", "contents 3").
bool answer(const std::string &script_line);

} // namespace ctltest
