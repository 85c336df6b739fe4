// The global configuration: read in a fixed order at start-up, kept open until exit.
#include "app/settings.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "app/app_state.h"
#include "platform/device_paths.h"
#include "platform/log.h"
#include "book/book.h"
#include "platform/inkview.h"
#include "ui/config_editor.h"
#include "view/page_view.h"
#include "view/screen_picture.h"
#include "view/stepping.h"

// Loads the viewer's global configuration and spreads its values over the shared settings, view,
// book and application state. read_global_settings opens the configuration, leaves its handle in
// g_settings for later saving and closing, and calls the smaller readers between its own reads.
// Step percentages are clamped, so 150 becomes 1.0 and -5 becomes 0.0. Folder creation reports
// failure through its return value, which read_save_dir turns into having no save folder.
double step_from_percentage(int percentage) {
    double step = percentage / 100.0;
    if (step < 0.0) step = 0.0;
    if (step > 1.0) step = 1.0;
    return step;
}

int make_folders(const std::string &path) {
    if (path.empty()) return -1;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : -1;
    // Only a missing path is worth creating; another error, such as denied access, ends here.
    if (errno != ENOENT) return -1;
    // Create each missing level in turn; no command interpreter is involved.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        // Cuts at each slash and at the end: "/a/b" gives "/a", then "/a/b". Starting at 1 skips
        // the root slash.
        if (pos != path.size() && path[pos] != '/') continue;
        std::string level = path.substr(0, pos);
        if (mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    }
    // EEXIST is also reported for a plain file, so the finished path is checked to be a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : -1;
}

namespace {

const char *log_folder(int index) {
    switch (index) {
    case 1: return paths::kInternalStorage;
    case 2: return paths::kCardStorage;
    default: return nullptr;
    }
}

} // namespace

// An index without a folder passes an empty string, which sends log lines to stderr. Choosing a
// folder deletes the log file already in it.
void choose_log_folder(int index) {
    const char *folder = log_folder(index);
    set_log_dir(folder ? device_path(folder) : std::string());
}

void read_save_dir(iconfig *cfg) {
    std::string dir = ReadString(cfg, "save_dir", paths::kDefaultSaveDir);
    std::string host = device_path(dir);
    if (make_folders(host) == 0) g_settings.save_dir = host;
    else g_settings.save_dir.reset();
}

int margin_size_for_index(int index) {
    // Only the three listed sizes; anything else keeps the default.
    return index >= 0 && index <= 2 ? 2 << index : 4;
}

void read_picture_settings(iconfig_s *cfg) {
    // Both values are held in locals first, because the comparison below needs the old settings.
    const bool smooth = ReadInt(cfg, "smooth_scaling", 1) != 0;
    const bool dither = ReadInt(cfg, "dithering", 1) != 0;
    // Pictures made under the old settings would be drawn again otherwise.
    if (smooth != g_settings.smooth_scaling || dither != g_settings.dithering) forget_screen_pictures();
    g_settings.smooth_scaling = smooth;
    g_settings.dithering = dither;
}

void read_global_settings() {
    g_settings.language = ReadString(GetGlobalConfig(), "language", "en");

    std::string path = device_path(paths::kGlobalConfig);
    iconfig *cfg = OpenConfig(path.c_str(), system_config_items());
    g_settings.global_config = cfg;

    g_settings.layout_mode = ReadInt(cfg, "layout_mode", 0);
    g_settings.do_fine_update = ReadInt(cfg, "do_fine_update", 0) != 0;
    read_picture_settings(cfg);
    int panel = ReadInt(cfg, "do_draw_panel", 1);
    g_settings.do_draw_panel = panel != 0;
    SetPanelType(g_settings.do_draw_panel ? 1 : 0);
    g_view.crop_margins = ReadInt(cfg, "do_crop_margins", 0) != 0;
    g_view.margin_size = margin_size_for_index(ReadInt(cfg, "margin_size_idx", 1));
    g_settings.do_reset_last_page = ReadInt(cfg, "do_reset_last_page", 1) != 0;
    g_settings.do_start_next_archive = ReadInt(cfg, "do_start_next_archive", 1) != 0;
    g_book.unpack_in_tmp = ReadInt(cfg, "unpack_in_tmp", 0) != 0;
    g_settings.check_rar_images = ReadInt(cfg, "check_rar_images", 0) != 0;
    // Adding 0.5 rounds to the nearest percent: 0.29 * 100 can fall just below 29 and would
    // otherwise be cut to 28.
    int step_default = static_cast<int>(g_view.step * 100 + 0.5);
    g_view.step = step_from_percentage(ReadInt(cfg, "step_percentage", step_default));
    read_save_dir(cfg);
    // With a motion sensor and a global orientation of -1, the orientation is left alone and
    // neither value is read. on_exit tests the same condition before restoring the orientation.
    if (!QueryGSensor() || GetGlobalOrientation() != -1) {
        int orientation = ReadInt(cfg, "open_orientation", 0);
        if (orientation >= 0 && orientation <= 3) {
            g_settings.open_orientation = orientation;
            g_app.orientation_choice = orientation;
            SetOrientation(orientation);
        }
        g_settings.autorot = ReadInt(cfg, "autorot", 0);
    }
    set_reading_direction(ReadInt(cfg, "readdir_idx", 0) == 0 ? kDirRight : kDirLeft);
    g_settings.touch_nav = ReadInt(cfg, "touch_nav", 1) != 0;
    g_settings.log_dir_idx = ReadInt(cfg, "log_dir_idx", 0);
    choose_log_folder(g_settings.log_dir_idx);
}
