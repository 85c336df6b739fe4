// The archive password entry. One request opens the keyboard; further requests (the page
// loads that follow, the neighbour pages) are ignored until the reader answered. The password
// goes to the archive reader only: it is never logged, and every copy of it this code made is
// overwritten once it has been handed over.
#include <cstring>
#include <string>

#include "app/app_state.h"
#include "book/book.h"
#include "platform/inkview.h"
#include "ui/dialogs.h"
#include "ui/keyboard_buffer.h"
#include "view/render.h"

namespace {

// Keyboard mode for a password.
inline constexpr int kKeyboardPassword = 256;

void password_entered(char *text) {
    if (!text || !*text) {
        wipe_keyboard_buffer();
        CloseApp(); // a cancelled entry ends the application
        return;
    }
    g_app.password_prompt_armed = true;
    {
        std::string password(text);
        set_reader_password(password);
        wipe_text(password.data(), password.size());
    }
    wipe_text(text, std::strlen(text));
    wipe_keyboard_buffer();
    show_page(current_page_image()); // extracts the page again, with the password
}

} // namespace

void ask_password() {
    if (!g_app.password_prompt_armed) return;
    g_app.password_prompt_armed = false;
    wipe_keyboard_buffer(); // no earlier entry is offered as the password
    OpenKeyboard("@Password", keyboard_buffer(), kKeyboardBufferSize, kKeyboardPassword,
                 password_entered);
}
