// Going to a page (by the page selector, by number or from the contents list) and the entry
// of a custom zoom percentage.
#include <climits>

#include "app/app_state.h"
#include "platform/devcaps.h"
#include "app/layout.h"
#include "book/book.h"
#include "platform/inkview.h"
#include "ui/dialogs.h"
#include "ui/keyboard_buffer.h"
#include "ui/text_buffer.h"
#include "view/page_view.h"
#include "view/render.h"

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
    show_page(current_page_image());
}

} // namespace

void go_to_page(int number) {
    if (number >= 1) {
        int count = page_count();
        if (number > count) number = count;
    } else {
        number = 1;
    }
    show_page(turn_to(number - 1));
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
