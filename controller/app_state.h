// The application's own state between events: what was opened, which dialogs are pending,
// the gesture being tracked and the one-step divisor. Owned and changed by the controller;
// the subsystems below it get the values they need handed to them.
#pragma once

#include <string>

struct AppState {
    std::string infile;            // path named on the command line or picked in the chooser
    bool infile_is_archive = false; // is_archive(infile), recorded when infile is opened
    std::string folder_book_path;  // folder last opened through the folder chooser
    bool dont_redraw = false;      // start-up drew the book; the next show only reports readiness
    int saved_orientation = 0;     // found at start-up, restored at exit
    int orientation_choice = 0;    // 0..3, by setting, Rotate menu or two-finger swipe
    int pointer_action = 0;        // 0 none, 1 one finger down, 2 two-finger gesture
    bool password_prompt_armed = true;
    bool custom_layout_pending = false;
    bool keys_step = false;        // no direction buttons: Next/Prev step over the page
    int touch_distance_unit = 20;
    int step_divisor = 1;
    bool chooser_shown = false;    // start-up showed the folder chooser instead of a book
};

extern AppState g_app;

// ScreenHeight, less PanelHeight while the status bar is shown.
int usable_height();
