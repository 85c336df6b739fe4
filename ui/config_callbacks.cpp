// What happens after an edit in either configuration editor. The system editor re-reads only
// the keys that take effect at once (the others serve the next start) and saves the
// configuration once the save folder exists; the display editor applies its four indices to
// the open book at once.
#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "platform/device_paths.h"
#include "app/settings.h"
#include "book/book.h"
#include "image/ibitmap.h"
#include "platform/inkview.h"
#include "ui/config_editor.h"
#include "view/page_view.h"
#include "view/render.h"

namespace {

void redraw_after_dialog(int) { redraw(); }

// An index read back from the display configuration, kept only when it names an entry.
void read_index(iconfig *cfg, const char *key, int deflt, int count, int &index) {
    int value = ReadInt(cfg, key, deflt);
    if (value >= 0 && value < count) index = value;
}

} // namespace

void config_changed() {
    iconfig *cfg = g_settings.global_config;

    int step_default = static_cast<int>(g_view.step * 100 + 0.5);
    g_view.step = step_from_percentage(ReadInt(cfg, "step_percentage", step_default));
    g_settings.do_start_next_archive = ReadInt(cfg, "do_start_next_archive", 1) != 0;
    g_settings.log_dir_idx = ReadInt(cfg, "log_dir_idx", 0);
    choose_log_folder(g_settings.log_dir_idx); // starts a fresh log there
    const std::string save_dir = ReadString(cfg, "save_dir", paths::kDefaultSaveDir);
    g_view.crop_margins = ReadInt(cfg, "do_crop_margins", 0) != 0;
    g_view.margin_size = margin_size_for_index(ReadInt(cfg, "margin_size_idx", 1));
    g_settings.autorot = ReadInt(cfg, "autorot", 0);
    int orientation = ReadInt(cfg, "open_orientation", 0);
    if (orientation >= 0 && orientation <= 3) { // the screen turns at the next start
        g_settings.open_orientation = orientation;
        g_app.orientation_choice = orientation;
    }
    g_settings.touch_nav = ReadInt(cfg, "touch_nav", 1) != 0;
    read_picture_settings(cfg);

    // The configured folder is a device path; on the desktop it lives under the device root.
    const std::string host = device_path(save_dir);
    if (make_folders(host) != 0) {
        g_settings.save_dir.reset();
        Dialog(ICON_ERROR, GetLangText("@Program_name"), GetLangText("@Cant_create_dir"),
               GetLangText("@Close"), nullptr, redraw_after_dialog);
        return; // nothing is saved
    }
    g_settings.save_dir = host;
    SaveConfig(cfg);
    show_page(current_page_image());
}

void display_changed() {
    using namespace display_lists;
    iconfig *cfg = g_settings.display_config;
    read_index(cfg, "brightness", 4, kBrightnessCount, g_settings.brightness_idx);
    read_index(cfg, "contrast", 4, kBrightnessCount, g_settings.contrast_idx);
    read_index(cfg, "gamma", 5, kGammaCount, g_settings.gamma_idx);
    read_index(cfg, "depth", 1, kDepthCount, g_settings.depth_idx);
    apply_display_settings();
    set_max_depth(std::atoi(kDepth[g_settings.depth_idx]));
    show_page(current_page_image());
}
