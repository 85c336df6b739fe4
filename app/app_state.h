// The values of the settings, one instance. The controller copies what the view and the book
// need into their own records; they never read these.
#pragma once

#include <optional>
#include <string>

struct iconfig_s;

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

extern Settings g_settings;
