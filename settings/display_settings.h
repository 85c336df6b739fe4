// The display settings of the open book (brightness, contrast, gamma, depth) and the display
// configuration that feeds their editor: it exists only while the viewer runs.
#pragma once

#include "settings/settings.h"

// Start-up: brightness and contrast "0", gamma "1.0", and the depth the screen shows.
void set_display_defaults(Settings &s, int max_screen_depth);

// (Re-)creates the display configuration with the editor's item table (8-word layout) and
// writes the four indices into it.
void open_display_config(Settings &s, void *items);
// Closes the display configuration and removes its file (also when none was open).
void close_display_config(Settings &s);
// After an edit: the four indices read back, each kept only when it names an entry.
void read_display_edit(Settings &s);

struct DisplayAdjustment {
    int brightness;
    int contrast;
    double gamma;
};
DisplayAdjustment display_adjustment(const Settings &s);
// The bits per pixel of the depth entry: 4, 8 or 24.
int display_depth_bits(const Settings &s);
