// The item tables of the two configuration editors, built from the settings table, each in the
// platform's two layouts: the 8-word item with its hint, and the 9-word item whose hint stays
// empty and whose last word stays 0. Texts, hints and choice texts are copies of GetLangText taken when the tables are
// created at program start; the platform shows "@" keys translated when it draws them.
#include <deque>
#include <span>
#include <vector>

#include "settings/current_settings.h"
#include "platform/devcaps.h"
#include "platform/inkview.h"
#include "settings/settings_table.h"
#include "ui/config_editor.h"
#include "ui/icons.h"
#include "ui/text_pool.h"

namespace {

// Keys are looked up, other texts (numbers, a folder) are kept as they are.
char *shown_text(const char *text) {
    if (!text) return nullptr;
    return text[0] == '@' ? lang_text_copy(text) : text_copy(text);
}

std::deque<std::vector<char *>> g_choice_lists; // stable storage for the choice arrays

char **choice_list(std::span<const char *const> choices) {
    if (choices.empty()) return nullptr;
    std::vector<char *> list;
    for (const char *c : choices) list.push_back(shown_text(c));
    list.push_back(nullptr); // the list ends with an empty entry
    g_choice_lists.push_back(std::move(list));
    return g_choice_lists.back().data();
}

template <typename Row> std::vector<EditorRow> editor_rows(std::span<const Row> rows) {
    std::vector<EditorRow> out;
    for (const Row &row : rows) out.push_back(editor_row(row));
    return out;
}

template <typename Item>
void fill_table(std::vector<Item> &table, const std::vector<EditorRow> &rows, bool with_hint) {
    table.assign(rows.size() + 1, Item{});
    for (size_t i = 0; i < rows.size(); ++i) {
        const EditorRow &s = rows[i];
        Item &it = table[i];
        it.type = s.kind;
        it.icon = s.kind == CFG_INFO ? section_icon() : item_icon();
        it.text = shown_text(s.text_key);
        if (s.kind == CFG_INFO) continue; // a section line has only its text and icon
        it.hint = with_hint ? shown_text(s.hint_key) : nullptr;
        it.name = text_copy(s.key);
        it.deflt = text_copy(s.default_text.c_str());
        it.variant = choice_list(s.choices);
    }
    // The last item stays all zero: kind 0 ends the table.
}

std::vector<iconfigedit> g_system8, g_display8;
std::vector<iconfigedit9> g_system9, g_display9;

} // namespace

void create_config_tables() {
    const std::vector<EditorRow> system = editor_rows(system_setting_rows());
    const std::vector<EditorRow> display = editor_rows(display_setting_rows());
    fill_table(g_system8, system, true);
    fill_table(g_system9, system, false);
    fill_table(g_display8, display, true);
    fill_table(g_display9, display, false);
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

// The firmware reads OpenConfig's table in the layout its editor reads: the 9-word one where it
// has the new structure.
void *display_config_items() { return display_config_items(g_devcaps.has_new_config_struct); }
