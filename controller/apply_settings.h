// The settings as the application uses them: the settings values (settings/) copied into the
// view, the book and the application state, and the open book's per-book file gathered from
// and applied back to them.
#pragma once

#include <string>

#include "settings/settings.h"

enum class SettingsMoment {
    start_up, // every value read from the global configuration
    edit,     // the values the configuration editor changes at once
};
// Copies the settings values that the view, the book and the application state hold
// themselves. The reading direction is taken at start-up only: afterwards it is the book's.
void apply_settings(const Settings &s, SettingsMoment moment);

// Right after a book's page list is built: its per-book file applied (page, layout, zoom,
// display indices, reading direction), then the display configuration re-created.
void read_book_settings();
// The open book's state written to its per-book file; nothing when no book is open.
void write_book_settings();
// The current brightness, contrast and gamma entries into the book's adjustment table.
void apply_display_settings();
// Start-up: takes the previous-archive hand-over.
void read_previous_archive();
// Before the next archive is opened: this book's settings and the hand-over file written.
void write_hand_over();
