/*
 * Describes the settings as data: one table for the global configuration and one for the display
 * values, tying stored keys to defaults, editor texts and the fields they fill. Readers walk the
 * rows through the span accessors and pass integers to store_setting, which clamps numbers and
 * lets the row's own setter convert or refuse them. The editor_row functions turn the same rows
 * into editor items, so the default shown and the default read come from one place. Row order
 * matters, because values are read and take effect in it.
 */
#include "settings/settings_table.h"

#include <cstring>
#include <iterator>

#include "platform/device_paths.h"
#include "platform/inkview.h"
#include "settings/display_lists.h"

namespace {

constexpr const char *kOffOn[] = {"@Off", "@On"};
constexpr const char *kLayoutChoices[] = {"@Fit_default", "@Fit_page",   "@Fit_height",
                                          "@Fit_width",   "@Full_size",  "@Custom_zoom",
                                          "@Fit_double"};
// A mode added to the count without its text here stops the build; the texts must also follow the
// order of LayoutMode, which this cannot check.
static_assert(std::size(kLayoutChoices) == kLayoutModeCount);
constexpr const char *kMarginChoices[] = {"@border_small", "@border_medium", "@border_large"};
// The stored value is the position, so the third entry is 270 degrees and the fourth 180;
// reordering would change what saved files mean.
constexpr const char *kOrientationChoices[] = {"@Rotate_0", "@Rotate_90", "@Rotate_270",
                                               "@Rotate_180"};
constexpr const char *kAutorotChoices[] = {"@Off", "@Rotate_90", "@Rotate_270"};
constexpr const char *kReadingChoices[] = {"@LeftToRight", "@RightToLeft"};
constexpr const char *kLogChoices[] = {"@None", "@DeviceMemory", "@SDcard"};

using T = SettingType;
using E = SettingEffect;

// Section rows carry no key and are skipped when reading. A row whose applies_at_once is false is
// read at start-up only, so an edit to it leaves the running value alone.
const SettingRow kSystemRows[] = {
    {.type = T::section, .text_key = "@Conf_def_info"},
    {.type = T::choice, .key = "layout_mode", .default_value = 0,
     .set = [](Settings &s, int v) {
         // A number outside the seven modes is refused and the mode held before stays.
         auto mode = layout_mode_from_int(v);
         if (mode) s.layout_mode = *mode;
         return mode.has_value();
     },
     .text_key = "@Zoom", .hint_key = "@Default_zoom_hint", .choices = kLayoutChoices},
    {.type = T::flag, .key = "do_fine_update", .default_value = 0,
     .set = [](Settings &s, int v) { s.do_fine_update = v != 0; return true; },
     .text_key = "@Fine_update", .hint_key = "@Fine_update_hint"},
    {.type = T::flag, .key = "smooth_scaling", .default_value = 1,
     .set = [](Settings &s, int v) { s.smooth_scaling = v != 0; return true; },
     .applies_at_once = true, .text_key = "@Smooth_scaling", .hint_key = "@Smooth_scaling_hint"},
    {.type = T::flag, .key = "dithering", .default_value = 1,
     .set = [](Settings &s, int v) { s.dithering = v != 0; return true; },
     .applies_at_once = true, .text_key = "@Dithering", .hint_key = "@Dithering_hint"},
    {.type = T::flag, .key = "do_draw_panel", .default_value = 1,
     .set = [](Settings &s, int v) { s.status_bar_shown = v != 0; return true; },
     .effect = E::panel_type,
     .text_key = "@Show_status_bar", .hint_key = "@Status_bar_hint"},
    {.type = T::flag, .key = "do_crop_margins", .default_value = 0,
     .set = [](Settings &s, int v) { s.crop_margins = v != 0; return true; },
     .applies_at_once = true, .text_key = "@Crop_margins"},
    {.type = T::choice, .key = "margin_size_idx", .default_value = 1,
     .set = [](Settings &s, int v) { s.margin_size = margin_size_for_index(v); return true; },
     .applies_at_once = true, .text_key = "@Crop_margin_size", .choices = kMarginChoices},
    {.type = T::flag, .key = "split_spreads", .default_value = 0,
     .set = [](Settings &s, int v) {
         // The open book's own choice is overwritten together with the default, so an edit reaches
         // the current book as well.
         s.split_spreads_default = s.split_spreads = v != 0;
         return true;
     },
     .applies_at_once = true, .text_key = "@Split_spreads"},
    {.type = T::section, .text_key = "@Conf_sys_info"},
    {.type = T::flag, .key = "unpack_in_tmp", .default_value = 0,
     .set = [](Settings &s, int v) { s.unpack_in_tmp = v != 0; return true; },
     .text_key = "@Unpack_tmp", .hint_key = "@Unpack_tmp_hint"},
    {.type = T::flag, .key = "check_rar_images", .default_value = 0,
     .set = [](Settings &s, int v) { s.check_rar_images = v != 0; return true; },
     .text_key = "@Check_rar_images", .hint_key = "@Check_rar_images_hint"},
    {.type = T::text, .key = "save_dir", .default_text = paths::kDefaultSaveDir,
     // The configured folder is a device path; on the desktop it lives under the device root.
     .set_text = [](Settings &s, const char *v) { s.save_dir = device_path(v); },
     .effect = E::save_folder, .applies_at_once = true,
     .text_key = "@Copy_to_folder", .hint_key = "@Scrn_saved"},
    {.type = T::number, .key = "step_percentage", .default_value = 75,
     .min_value = 0, .max_value = 100,
     .set = [](Settings &s, int v) { s.step = v / 100.0; return true; },
     .applies_at_once = true, .text_key = "@Step_percent", .hint_key = "@Step_percent_hint"},
    {.type = T::flag, .key = "do_reset_last_page", .default_value = 1,
     .set = [](Settings &s, int v) { s.do_reset_last_page = v != 0; return true; },
     .text_key = "@Reset_page", .hint_key = "@Reset_page_hint"},
    {.type = T::flag, .key = "do_start_next_archive", .default_value = 1,
     .set = [](Settings &s, int v) { s.do_start_next_archive = v != 0; return true; },
     .applies_at_once = true, .text_key = "@Start_next", .hint_key = "@Start_next_hint"},
    {.type = T::choice, .key = "open_orientation", .default_value = 0,
     .set = [](Settings &s, int v) {
         // An orientation outside the four keeps the one held.
         if (v < 0 || v > 3) return false;
         s.open_orientation = v;
         return true;
     },
     .effect = E::orientation, .fixed_orientation_only = true, .applies_at_once = true,
     .text_key = "@Open_orient", .hint_key = "@Open_orient_hint",
     .choices = kOrientationChoices},
    {.type = T::choice, .key = "autorot", .default_value = 0,
     .set = [](Settings &s, int v) { s.autorot = v; return true; },
     .fixed_orientation_only = true, .applies_at_once = true,
     .text_key = "@Autorotate", .hint_key = "@Autorotate_hint", .choices = kAutorotChoices},
    {.type = T::flag, .key = "touch_nav", .default_value = 1,
     .set = [](Settings &s, int v) { s.touch_nav = v != 0; return true; },
     .applies_at_once = true, .text_key = "@Touch_nav"},
    {.type = T::choice, .key = "readdir_idx", .default_value = 0,
     .set = [](Settings &s, int v) {
         // Any index but 0 means right-to-left, so a stored 7 does too.
         s.reading_direction =
             v == 0 ? ReadingDirection::left_to_right : ReadingDirection::right_to_left;
         return true;
     },
     .text_key = "@Read", .choices = kReadingChoices},
    // Last: the log folder is chosen once everything before it has been read.
    {.type = T::choice, .key = "log_dir_idx", .default_value = 0,
     .set = [](Settings &s, int v) { s.log_dir_idx = v; return true; },
     .effect = E::log_folder, .applies_at_once = true,
     .text_key = "@lmq_log_dir", .choices = kLogChoices},
};

// The defaults 4, 4, 5 and 1 name "0", "0", "1.0" and "8". The member pointer lets the display
// code read and write each index in a loop without naming the field.
const DisplayRow kDisplayRows[] = {
    {"brightness", "@Brightness", display_lists::kBrightness, 4, &Settings::brightness_idx},
    {"contrast", "@Contrast", display_lists::kBrightness, 4, &Settings::contrast_idx},
    {"gamma", "@Gamma", display_lists::kGamma, 5, &Settings::gamma_idx},
    {"depth", "@Depth", display_lists::kDepth, 1, &Settings::depth_idx},
};

int item_kind(SettingType type) {
    switch (type) {
    case SettingType::section: return CFG_INFO;
    // A flag is edited as a two-entry list, whose index 0 or 1 is also the stored value.
    case SettingType::flag:
    case SettingType::choice: return CFG_INDEX;
    case SettingType::number: return CFG_NUMBER;
    case SettingType::text: return CFG_TEXT;
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return CFG_INFO;
}

} // namespace

std::span<const SettingRow> system_setting_rows() { return kSystemRows; }

std::span<const DisplayRow> display_setting_rows() { return kDisplayRows; }

// Searches the rows in order; the key is tested first because section rows have none and strcmp
// needs a string. An unknown key gives null.
const SettingRow *find_setting(const char *key) {
    for (const SettingRow &row : kSystemRows)
        if (row.key && std::strcmp(row.key, key) == 0) return &row;
    return nullptr;
}

// False means that nothing was stored, and read_row then skips the row's effect. Rows without an
// integer setter, such as text rows, end here; a setter may also refuse the value.
bool store_setting(const SettingRow &row, Settings &s, int value) {
    if (!row.set) return false;
    if (row.type == SettingType::number) {
        // Only number rows are clamped: a step_percentage of 150 becomes 100 and s.step 1.0, while
        // choices reach their setter as read.
        if (value < row.min_value) value = row.min_value;
        if (value > row.max_value) value = row.max_value;
    }
    return row.set(s, value);
}

EditorRow editor_row(const SettingRow &row) {
    EditorRow e{item_kind(row.type), row.text_key, row.hint_key, row.key, {}, row.choices};
    // Flag rows list no choices of their own, so the shared pair is put in.
    if (row.type == SettingType::flag) e.choices = kOffOn;
    // Defaults travel as text whatever the kind: step_percentage gives "75", while a section's
    // stays empty.
    if (row.type == SettingType::text) e.default_text = row.default_text;
    else if (row.type != SettingType::section) e.default_text = std::to_string(row.default_value);
    return e;
}

// A choice item's value is the index of its text, so the default is the default index.
EditorRow editor_row(const DisplayRow &row) {
    return {CFG_INDEX, row.text_key, nullptr, row.key, std::to_string(row.default_index),
            row.choices};
}

// Shifting 2 by the index gives 2, 4 and 8 for 0, 1 and 2; the row's default index 1 matches the
// fallback of 4.
int margin_size_for_index(int index) {
    // Only the three listed sizes; anything else keeps the default.
    return index >= 0 && index <= 2 ? 2 << index : 4;
}
