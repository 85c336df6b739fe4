// The folder chooser: a contents list of the storage roots, or of one folder. Picking a folder
// lists it, picking the first entry opens the listed folder as a book, picking a file opens
// that file.
#pragma once

#include <string>

void show_folder_chooser();
// The chooser listing folder when it is one (a folder named on the command line), otherwise
// as show_folder_chooser.
void show_folder_chooser_at(const std::string &folder);
void on_chooser_pick(long long position);
// Whether the chooser was closed without opening a book (a key or touch reached the viewer
// while no book has pages): OK shows it again, anything else ends the viewer.
bool chooser_closed_without_book();
// Back to the storage roots, as at the start of a run.
void reset_folder_chooser();
// The folder the chooser lists now; empty while it lists the storage roots.
const std::string &chooser_browse_folder();
