/*
 * Loads the global configuration into Settings and tells the platform what the values ask of it.
 * Start-up and later edits share one path: read_rows picks the rows for the moment, read_row
 * stores a value, take_effect acts on it. The handle opened by read_global_settings stays in
 * Settings, and apply_config_edit reads and saves through it, so start-up must come first.
 */
#include "settings/global_settings.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>

#include "platform/device_paths.h"
#include "platform/inkview.h"
#include "platform/log.h"
#include "settings/settings_table.h"

namespace {

enum class Moment { start_up, edit };

const char *log_folder(int index) {
    switch (index) {
    case 1: return paths::kInternalStorage;
    case 2: return paths::kCardStorage;
    default: return nullptr;
    }
}

void take_effect(const SettingRow &row, Settings &s, Moment moment) {
    switch (row.effect) {
    case SettingEffect::none: break;
    case SettingEffect::panel_type:
        if (moment == Moment::start_up) SetPanelType(s.status_bar_shown ? 1 : 0);
        break;
    case SettingEffect::orientation:
        // An edited open_orientation is stored but does not turn the screen.
        if (moment == Moment::start_up) SetOrientation(s.open_orientation);
        break;
    case SettingEffect::save_folder:
        // At start the folder is only named: it is made when a page is first copied, so a
        // start leaves no empty folder behind. A folder chosen in the editor is made at once.
        if (moment == Moment::edit && s.save_dir && make_folders(*s.save_dir) != 0)
            s.save_dir.reset();
        break;
    case SettingEffect::log_folder: choose_log_folder(s.log_dir_idx); break;
    }
}

void read_row(const SettingRow &row, Settings &s, iconfig *cfg, Moment moment) {
    if (row.type == SettingType::text) {
        row.set_text(s, ReadString(cfg, row.key, row.default_text));
    } else if (!store_setting(row, s, ReadInt(cfg, row.key, row.default_value))) {
        // A refused value, such as open_orientation 7, keeps the old one and must not trigger the
        // row's effect.
        return;
    }
    take_effect(row, s, moment);
}

void read_rows(Settings &s, iconfig *cfg, Moment moment) {
    // Asked only when a row needs it, at its place in the order.
    std::optional<bool> orientation_fixed;
    for (const SettingRow &row : system_setting_rows()) {
        if (row.type == SettingType::section) continue;
        if (moment == Moment::edit && !row.applies_at_once) continue;
        if (row.fixed_orientation_only && moment == Moment::start_up) {
            // Asked once and remembered for later rows; when the orientation is not fixed, those
            // rows keep the values already in Settings.
            if (!orientation_fixed)
                orientation_fixed = !QueryGSensor() || GetGlobalOrientation() != -1;
            if (!*orientation_fixed) continue;
        }
        read_row(row, s, cfg, moment);
    }
}

} // namespace

void read_global_settings(Settings &s, void *items) {
    s.language = ReadString(GetGlobalConfig(), "language", "en");
    const std::string path = device_path(paths::kGlobalConfig);
    s.global_config = OpenConfig(path.c_str(), items);
    read_rows(s, s.global_config, Moment::start_up);
}

ConfigEditResult apply_config_edit(Settings &s) {
    read_rows(s, s.global_config, Moment::edit);
    // Each edit fills save_dir again before trying the folder, so it is empty here only when
    // make_folders failed; the other values stay changed in memory.
    if (!s.save_dir) return ConfigEditResult::save_folder_refused;
    SaveConfig(s.global_config);
    return ConfigEditResult::saved;
}

int make_folders(const std::string &path) {
    if (path.empty()) return -1;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : -1;
    if (errno != ENOENT) return -1;
    // Create each missing level in turn; no command interpreter is involved.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        // Cuts at each slash and at the end: "/a/b" makes "/a", then "/a/b". Starting at 1 avoids
        // an empty first level.
        if (pos != path.size() && path[pos] != '/') continue;
        std::string level = path.substr(0, pos);
        if (mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    }
    // EEXIST is accepted for a plain file too, so the finished path is checked to be a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : -1;
}

void choose_log_folder(int index) {
    const char *folder = log_folder(index);
    set_log_dir(folder ? device_path(folder) : std::string());
}
