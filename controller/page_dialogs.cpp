// Going to a page (by the page selector, by number or from the contents list), the entry of a
// custom zoom percentage, and the help, about and page-information texts shown.
#include "controller/page_dialogs.h"

#include <climits>

#include "settings/current_settings.h"
#include "book/book.h"
#include "controller/app_state.h"
#include "controller/book_metadata.h"
#include "controller/layout.h"
#include "controller/show_page.h"
#include "platform/devcaps.h"
#include "platform/inkview.h"
#include "platform/optional_functions.h"
#include "ui/dialogs.h"
#include "ui/keyboard_buffer.h"
#include "ui/text_buffer.h"
#include "view/page_view.h"

namespace {

// Keyboard mode for number entry.
inline constexpr int kKeyboardNumbers = 4;

void fill_buffer_with_number(int value) {
    TextBuffer t(keyboard_buffer(), kKeyboardBufferSize);
    t.appendf("%d", value);
}

void page_number_entered(char *text) {
    if (!text || !*text) return;
    go_to_page(leading_int(text));
}

void zoom_entered(char *text) {
    if (!text || !*text) return;
    if (text[0] == '0' && text[1] == '\0') return;
    int percentage = leading_int(text);
    // A factor of 0 or less is used as 1.0; the percentage kept (and saved with the book, in
    // 16 bits) says the same, so that "-5" does not come back as 65531 % at the next opening.
    if (percentage <= 0) percentage = 100;
    g_settings.custom_zoom_percentage = percentage;
    g_settings.layout_mode = LayoutMode::custom_zoom;
    apply_layout_mode();
    set_custom_zoom_factor(percentage / 100.0);
    show_current_page();
}

void contents_chosen(long long position) {
    if (position < 0 || position >= INT_MAX) position = 0; // only list positions are valid
    go_to_page(static_cast<int>(position) + 1);
}

char g_help[kHelpTextSize];
char g_about[kAboutTextSize];
char g_info[kPageInfoSize];
char g_book_info[kBookInfoSize];
std::string g_info_text;
constexpr int kMessageMs = 3000;
constexpr size_t kShortMessageSize = 256;

} // namespace

void go_to_page(int number) {
    const int count = page_count();
    // A number outside the book is refused, not taken to its nearest end: "11500" typed for
    // "1500" must not land on the last page.
    if (number < 1 || number > count) {
        char text[kShortMessageSize];
        TextBuffer t(text, sizeof text);
        t.appendf("%s (1-%d)", GetLangText("@No_such_page"), count);
        Message(ICON_WARNING, GetLangText("@Program_name"), text, kMessageMs);
        return;
    }
    show_page(settle(turn_to(number - 1)));
}

void ask_page_number() {
    if (g_devcaps.firmware_major <= 2) {
        OpenPageSelector(go_to_page);
        return;
    }
    fill_buffer_with_number(g_book.current + 1);
    OpenKeyboard(GetLangText("@Goto_page"), keyboard_buffer(), kKeyboardBufferSize,
                 kKeyboardNumbers, page_number_entered);
}

void ask_zoom_percentage() {
    fill_buffer_with_number(g_settings.custom_zoom_percentage);
    OpenKeyboard(GetLangText("@Enter_scale"), keyboard_buffer(), kKeyboardBufferSize,
                 kKeyboardNumbers, zoom_entered);
}

void rebuild_contents() {
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(page_count()));
    for (int i = 0; i < page_count(); ++i) names.push_back(page_name(i));
    build_contents_table(names);
}

void open_contents() {
    open_contents_table(g_book.current < 0 ? 0 : g_book.current, contents_chosen);
}

void show_help() {
    bool touch_info = g_optional.get_touch_info || g_optional.get_touch_info_i;
    build_help_text(g_help, sizeof g_help, g_devcaps, g_app.keys_step, touch_info);
    Dialog(ICON_INFORMATION, GetLangText("@Program_name"), g_help, GetLangText("@Close"), nullptr,
           nullptr);
}

void show_about() {
    build_about_text(g_about, sizeof g_about);
    Dialog(ICON_INFORMATION, GetLangText("@Program_name"), g_about, GetLangText("@Close"), nullptr,
           nullptr);
}

PageInfoFacts page_info_facts() {
    PageInfoFacts facts;
    facts.current = g_book.current;
    facts.page_count = page_count();
    facts.scale = g_view.scale;
    facts.auto_panels = g_view.auto_detect_panels;
    facts.scale_panels = g_view.auto_scale_panels;
    facts.crop_margins = g_view.crop_margins;
    facts.touch_nav_off = !g_settings.touch_nav;
    return facts;
}

BookInfoFacts book_info_facts() {
    BookInfoFacts facts;
    const std::optional<book::ComicInfo> &info = book_metadata();
    if (!info) return facts;
    facts.title = info->title;
    facts.series = info->series;
    facts.number = info->number;
    // The file counts pages from 0; the viewer shows them from 1.
    for (int page : info->front_cover_pages) facts.front_cover_pages.push_back(page + 1);
    for (int page : info->deleted_pages) facts.deleted_pages.push_back(page + 1);
    return facts;
}

void show_page_info() {
    build_page_info(g_info, sizeof g_info, page_info_facts());
    build_book_info(g_book_info, sizeof g_book_info, book_info_facts());
    g_info_text = g_info;
    if (g_book_info[0]) {
        if (!g_info_text.empty() && g_info_text.back() != '\n') g_info_text += '\n';
        g_info_text += g_book_info;
        if (g_info_text.back() == '\n') g_info_text.pop_back();
    }
    Message(ICON_INFORMATION, GetLangText("@Program_name"), g_info_text.c_str(), kMessageMs);
}
