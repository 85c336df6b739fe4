// Process-wide application state and the values of the settings, one instance each. Every
// subsystem may read these; they are changed by the operations that own them (start-up and
// the event handler, the settings readers, the menu and editor commands).
#pragma once

#include <optional>
#include <string>

struct iconfig_s;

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

// Display adjustment choices, stored as indices into these lists.
namespace display_lists {
inline constexpr const char *kBrightness[] = {"+128", "+96", "+64", "+32", "0",
                                              "-32",  "-64", "-96", "-128"};
inline constexpr const char *kGamma[] = {"2.0", "1.8", "1.6", "1.4", "1.2",
                                         "1.0", "0.8", "0.6", "0.4", "0.2"};
inline constexpr const char *kDepth[] = {"4", "8", "24"};
inline constexpr int kBrightnessCount = 9; // contrast uses the same list
inline constexpr int kGammaCount = 10;
inline constexpr int kDepthCount = 3;
} // namespace display_lists

struct Settings {
    iconfig_s *global_config = nullptr;  // open from start-up to exit
    iconfig_s *display_config = nullptr; // "/tmp/dispcfg", re-created per book
    std::string language = "en";
    int layout_mode = 0;
    bool do_fine_update = false;
    bool smooth_scaling = true; // pages below full size drawn from the viewer's own filter
    bool dithering = true;      // and dithered to 16 levels on grey screens
    bool do_draw_panel = true;
    bool do_reset_last_page = true;
    bool do_start_next_archive = true;
    bool check_rar_images = false;
    std::optional<std::string> save_dir; // none when it cannot be created
    int open_orientation = 0;
    int autorot = 0;
    bool touch_nav = true;
    int log_dir_idx = 0;
    int custom_zoom_percentage = 100;
    int brightness_idx = 4;
    int contrast_idx = 4;
    int gamma_idx = 5;
    int depth_idx = 1;
    std::optional<std::string> previous_archive; // handed over by the previous run
};

extern AppState g_app;
extern Settings g_settings;

// ScreenHeight, less PanelHeight while the status bar is shown.
int usable_height();
