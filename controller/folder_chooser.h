// The folder chooser: a contents list of the storage roots, or of one folder. Picking a folder
// lists it, picking the first entry opens the listed folder as a book, picking a file opens
// that file.
#pragma once

#include <string>

void show_folder_chooser();
void on_chooser_pick(long long position);
// Back to the storage roots, as at the start of a run.
void reset_folder_chooser();
// The folder the chooser lists now; empty while it lists the storage roots.
const std::string &chooser_browse_folder();
