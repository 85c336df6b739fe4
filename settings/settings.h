// The values of the settings, one instance for the run (held by the application). The global
// configuration fills them at start-up (global_settings.h); the per-book file and the display
// editor change the open book's values; menu commands change some of them while the viewer runs.
#pragma once

#include <optional>
#include <string>

#include "settings/layout_mode.h"

struct iconfig_s;

// The reading direction's codes are the per-book file's: 8 left-to-right, 4 right-to-left.
enum class ReadingDirection : int { left_to_right = 8, right_to_left = 4 };

struct Settings {
    iconfig_s *global_config = nullptr;  // open from start-up to exit
    iconfig_s *display_config = nullptr; // the display configuration, re-created per book
    std::string language = "en";

    // From the global configuration.
    LayoutMode layout_mode = LayoutMode::fit_default;
    bool do_fine_update = false;
    bool smooth_scaling = true; // pages below full size drawn from the viewer's own filter
    bool dithering = true;      // and dithered to 16 levels on grey screens
    bool status_bar_shown = true; // key "do_draw_panel"
    bool crop_margins = false;
    int margin_size = 4; // pixels: 2, 4 or 8
    bool do_reset_last_page = true;
    bool do_start_next_archive = true;
    bool unpack_in_tmp = false;
    bool check_rar_images = false;
    double step = 0.75; // fraction of the screen a step moves, 0.0 ... 1.0
    std::optional<std::string> save_dir; // host path, made at the first copy; none when the
                                         // editor named one that cannot be made
    int open_orientation = 0;            // 0..3
    int autorot = 0;                     // 0 off; 1 or 2: the orientation of landscape pages
    ReadingDirection reading_direction = ReadingDirection::left_to_right;
    bool touch_nav = true;
    // A wide page on a portrait screen is shown as its two halves: the configured default for
    // books without a saved choice, and the open book's own choice.
    bool split_spreads_default = false;
    bool split_spreads = false;
    int log_dir_idx = 0; // 0 none, 1 device memory, 2 memory card

    // The open book's, from its per-book file or the display editor.
    int custom_zoom_percentage = 100;
    int brightness_idx = 4;
    int contrast_idx = 4;
    int gamma_idx = 5;
    int depth_idx = 1;

    std::optional<std::string> previous_archive; // handed over by the previous run

    bool operator==(const Settings &) const = default;
};
