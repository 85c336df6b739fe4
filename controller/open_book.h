// Opening a book and showing the outcome: the file named on the command line or picked in the
// chooser, or a folder picked in the chooser.
#pragma once

#include <string>

// Opens g_app.infile; false when it is neither an archive nor a picture name.
bool open_book_file();
void open_book_folder(const std::string &path);
// Opens the archive that asked for a password again, once the password went to its reader.
void open_locked_book();
