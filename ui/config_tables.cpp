// The item tables of the two configuration editors, each in the platform's two layouts: the
// 8-word item with its hint, and the 9-word item whose hint stays empty and whose last word
// stays 0. Texts, hints and choice texts are copies of GetLangText taken when the tables are
// created at program start; the platform shows "@" keys translated when it draws them.
#include <deque>
#include <vector>

#include "app/app_state.h"
#include "platform/devcaps.h"
#include "platform/device_paths.h"
#include "platform/inkview.h"
#include "ui/config_editor.h"
#include "ui/icons.h"
#include "ui/text_pool.h"

namespace {

struct ItemRow {
    int kind;
    const char *text;
    const char *hint; // null: none
    const char *key;
    const char *deflt;
    std::vector<const char *> choices;
};

const std::vector<const char *> kOffOn = {"@Off", "@On"};

std::vector<ItemRow> system_rows() {
    return {
        {CFG_INFO, "@Conf_def_info", nullptr, nullptr, nullptr, {}},
        {CFG_INDEX, "@Zoom", "@Default_zoom_hint", "layout_mode", "0",
         {"@Fit_default", "@Fit_page", "@Fit_height", "@Fit_width", "@Full_size",
          "@Custom_zoom", "@Fit_double"}},
        {CFG_INDEX, "@Fine_update", "@Fine_update_hint", "do_fine_update", "0", kOffOn},
        {CFG_INDEX, "@Smooth_scaling", "@Smooth_scaling_hint", "smooth_scaling", "1", kOffOn},
        {CFG_INDEX, "@Dithering", "@Dithering_hint", "dithering", "1", kOffOn},
        {CFG_INDEX, "@Show_status_bar", "@Status_bar_hint", "do_draw_panel", "1", kOffOn},
        {CFG_INDEX, "@Crop_margins", nullptr, "do_crop_margins", "0", kOffOn},
        {CFG_INDEX, "@Crop_margin_size", nullptr, "margin_size_idx", "1",
         {"@border_small", "@border_medium", "@border_large"}},
        {CFG_INFO, "@Conf_sys_info", nullptr, nullptr, nullptr, {}},
        {CFG_INDEX, "@Unpack_tmp", "@Unpack_tmp_hint", "unpack_in_tmp", "0", kOffOn},
        {CFG_INDEX, "@Check_rar_images", "@Check_rar_images_hint", "check_rar_images", "0",
         kOffOn},
        {CFG_TEXT, "@Copy_to_folder", "@Scrn_saved", "save_dir", paths::kDefaultSaveDir, {}},
        {CFG_NUMBER, "@Step_percent", "@Step_percent_hint", "step_percentage", "75", {}},
        {CFG_INDEX, "@Reset_page", "@Reset_page_hint", "do_reset_last_page", "0", kOffOn},
        {CFG_INDEX, "@Start_next", "@Start_next_hint", "do_start_next_archive", "0", kOffOn},
        {CFG_INDEX, "@Open_orient", "@Open_orient_hint", "open_orientation", "0",
         {"@Rotate_0", "@Rotate_90", "@Rotate_270", "@Rotate_180"}},
        {CFG_INDEX, "@Autorotate", "@Autorotate_hint", "autorot", "0",
         {"@Off", "@Rotate_90", "@Rotate_270"}},
        {CFG_INDEX, "@Touch_nav", nullptr, "touch_nav", "1", kOffOn},
        {CFG_INDEX, "@Read", nullptr, "readdir_idx", "0", {"@LeftToRight", "@RightToLeft"}},
        {CFG_INDEX, "@lmq_log_dir", nullptr, "log_dir_idx", "0",
         {"@None", "@DeviceMemory", "@SDcard"}},
    };
}

std::vector<ItemRow> display_rows() {
    using namespace display_lists;
    std::vector<const char *> levels(kBrightness, kBrightness + kBrightnessCount);
    return {
        {CFG_INDEX, "@Brightness", nullptr, "brightness", "0", levels},
        {CFG_INDEX, "@Contrast", nullptr, "contrast", "0", levels},
        {CFG_INDEX, "@Gamma", nullptr, "gamma", "1.0",
         std::vector<const char *>(kGamma, kGamma + kGammaCount)},
        {CFG_INDEX, "@Depth", nullptr, "depth", "8",
         std::vector<const char *>(kDepth, kDepth + kDepthCount)},
    };
}

// Keys are looked up, other texts (numbers, a folder) are kept as they are.
char *shown_text(const char *text) {
    if (!text) return nullptr;
    return text[0] == '@' ? lang_text_copy(text) : text_copy(text);
}

std::deque<std::vector<char *>> g_choice_lists; // stable storage for the choice arrays

char **choice_list(const std::vector<const char *> &choices) {
    if (choices.empty()) return nullptr;
    std::vector<char *> list;
    for (const char *c : choices) list.push_back(shown_text(c));
    list.push_back(nullptr); // the list ends with an empty entry
    g_choice_lists.push_back(std::move(list));
    return g_choice_lists.back().data();
}

template <typename Item>
void fill_table(std::vector<Item> &table, const std::vector<ItemRow> &rows, bool with_hint) {
    table.assign(rows.size() + 1, Item{});
    for (size_t i = 0; i < rows.size(); ++i) {
        const ItemRow &s = rows[i];
        Item &it = table[i];
        it.type = s.kind;
        it.icon = s.kind == CFG_INFO ? section_icon() : item_icon();
        it.text = shown_text(s.text);
        if (s.kind == CFG_INFO) continue; // a section line has only its text and icon
        it.hint = with_hint ? shown_text(s.hint) : nullptr;
        it.name = text_copy(s.key);
        it.deflt = text_copy(s.deflt);
        it.variant = choice_list(s.choices);
    }
    // The last item stays all zero: kind 0 ends the table.
}

std::vector<iconfigedit> g_system8, g_display8;
std::vector<iconfigedit9> g_system9, g_display9;

} // namespace

void create_config_tables() {
    fill_table(g_system8, system_rows(), true);
    fill_table(g_system9, system_rows(), false);
    fill_table(g_display8, display_rows(), true);
    fill_table(g_display9, display_rows(), false);
}

void *system_config_items(bool nine_words) {
    if (g_system8.empty()) return nullptr;
    return nine_words ? static_cast<void *>(g_system9.data())
                      : static_cast<void *>(g_system8.data());
}

void *display_config_items(bool nine_words) {
    if (g_display8.empty()) return nullptr;
    return nine_words ? static_cast<void *>(g_display9.data())
                      : static_cast<void *>(g_display8.data());
}

void *system_config_items() { return system_config_items(g_devcaps.has_new_config_struct); }

void *display_config_items_8() { return display_config_items(false); }

void open_config_editor() {
    OpenConfigEditor(GetLangText("@Conf_title"), g_settings.global_config, system_config_items(),
                     config_changed, nullptr);
}

void open_display_editor() {
    OpenConfigEditor(GetLangText("@Display_params"), g_settings.display_config,
                     display_config_items(g_devcaps.has_new_config_struct), display_changed,
                     nullptr);
}
