// The one table of the settings: for each setting its key, type, default, range, the field of
// Settings it sets, and the row the configuration editor shows for it. The global
// configuration is read from it at start-up, the editor's item tables are built from it and the
// editor's changes are applied from it, so the three cannot disagree. A new setting is one row
// here plus the translations of its texts.
#pragma once

#include <span>
#include <string>

#include "settings/settings.h"

enum class SettingType {
    section, // an editor section line: no key, no value
    flag,    // 0 or 1 (any non-zero is on), shown as Off/On
    choice,  // the index into the row's choices
    number,  // an integer clamped to the row's range
    text,
};

// What the platform is told when a value is read (only where its place in the order matters).
enum class SettingEffect {
    none,
    panel_type,  // SetPanelType with the status bar's value, at start-up
    orientation, // SetOrientation with the orientation, at start-up (an edit waits for the next)
    save_folder, // the save folder is created; none is held when it cannot be
    log_folder,  // the log folder is chosen, which starts a fresh log there
};

struct SettingRow {
    SettingType type = SettingType::section;
    const char *key = nullptr; // the configuration key; null for a section line
    int default_value = 0;     // flag, choice, number
    const char *default_text = nullptr; // text
    int min_value = 0, max_value = 0;   // number: the range a value read is clamped to
    // Sets the field from a value read; false when the value names nothing and the field stays.
    bool (*set)(Settings &, int value) = nullptr;
    void (*set_text)(Settings &, const char *value) = nullptr;
    SettingEffect effect = SettingEffect::none;
    // Read at start-up only while the G-sensor does not hold the orientation (an edit always
    // takes it).
    bool fixed_orientation_only = false;
    // Re-read after the editor's changes; the other values serve the next start.
    bool applies_at_once = false;

    // The editor's row.
    const char *text_key = nullptr;
    const char *hint_key = nullptr; // null: no hint
    std::span<const char *const> choices = {};
};

// A display setting of the open book: an index into its list of texts.
struct DisplayRow {
    const char *key;
    const char *text_key;
    std::span<const char *const> choices;
    int default_index;
    int Settings::*field;
};

// The rows in the editor's order, which is also the order of reading at start-up.
std::span<const SettingRow> system_setting_rows();
std::span<const DisplayRow> display_setting_rows();
// The row of a key; null when none has it.
const SettingRow *find_setting(const char *key);

// Stores a value read for the row (numbers clamped to the range first); false when the row
// took nothing.
bool store_setting(const SettingRow &row, Settings &s, int value);

// An item of the configuration editor, as the platform's item tables hold it.
struct EditorRow {
    int kind;             // the platform's item kind
    const char *text_key;
    const char *hint_key; // null: none
    const char *key;      // null for a section line
    std::string default_text;
    std::span<const char *const> choices;
};
EditorRow editor_row(const SettingRow &row);
EditorRow editor_row(const DisplayRow &row);

// "margin_size_idx" 0, 1, 2 give 2, 4, 8 pixels; any other index gives the default 4.
int margin_size_for_index(int index);
