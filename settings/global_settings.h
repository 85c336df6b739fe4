// The global configuration: read from the settings table at start-up, kept open until exit,
// and re-read after the configuration editor's changes.
#pragma once

#include <string>

#include "settings/settings.h"

// Start-up: "language" from the platform's configuration, then the global configuration is
// opened with the editor's item table (items: the device's layout) and every row is read in
// the table's order, the platform told what each value needs there (status bar, orientation,
// save folder) and the log folder chosen last.
void read_global_settings(Settings &s, void *items);

enum class ConfigEditResult {
    saved,               // the values that apply at once are taken and the file is saved
    save_folder_refused, // taken as well, but no save folder could be made: nothing is saved
};
// After an edit: re-reads the rows that apply at once, creates the save folder, saves.
ConfigEditResult apply_config_edit(Settings &s);

// 0 when the folder exists or was created (with its parents); never through a shell.
int make_folders(const std::string &path);
// "log_dir_idx": 0 none, 1 device memory, 2 memory card (any other value: none).
void choose_log_folder(int index);
