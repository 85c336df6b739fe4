// The archive password entry. One request opens the keyboard; further requests (the page
// loads that follow, the neighbour pages) are ignored until the reader answered. The password
// goes to the archive reader only: it is never logged, and every copy of it this code made is
// overwritten once it has been handed over.
#include <cstring>
#include <string>

#include "controller/password.h"

#include "book/book.h"
#include "controller/app_state.h"
#include "controller/open_book.h"
#include "controller/show_page.h"
#include "platform/inkview.h"
#include "ui/keyboard_buffer.h"

namespace {

// Keyboard mode for a password.
inline constexpr int kKeyboardPassword = 256;
// How long the message about a wrong password stays.
constexpr int kPasswordMessageMs = 3000;

void password_entered(char *text) {
    if (!text || !*text) {
        wipe_keyboard_buffer();
        CloseApp(); // a cancelled entry ends the application
        return;
    }
    set_password_prompt_armed(true);
    {
        std::string password(text);
        set_reader_password(password);
        wipe_text(password.data(), password.size());
    }
    wipe_text(text, std::strlen(text));
    wipe_keyboard_buffer();
    if (!g_book.locked_name.empty())
        open_locked_book(); // an archive that cannot be listed without it
    else
        show_current_page(); // extracts the page again, with the password
}

} // namespace

void set_password_prompt_armed(bool armed) {
    g_app.password_prompt_armed = armed;
    // While the keyboard is open a page that does not decode may be one extracted with a wrong
    // password: it is not cached as a blank page, so that it is extracted again afterwards.
    g_book.blank_for_damaged = armed;
}

void password_needed() {
    // A password was typed and does not open the page; none typed yet is no complaint.
    if (reader_password_given())
        Message(ICON_ERROR, GetLangText("@Program_name"), GetLangText("@PasswordNotMatch"),
                kPasswordMessageMs);
    ask_password();
}

void ask_password() {
    if (!g_app.password_prompt_armed) return;
    set_password_prompt_armed(false);
    wipe_keyboard_buffer(); // no earlier entry is offered as the password
    // The title says which book asks: the keyboard may come up long after the book was chosen.
    static std::string title;
    const size_t slash = g_app.infile.rfind('/');
    title = GetLangText("@Password");
    if (!g_app.infile.empty())
        title += " " + (slash == std::string::npos ? g_app.infile : g_app.infile.substr(slash + 1));
    OpenKeyboard(title.c_str(), keyboard_buffer(), kKeyboardBufferSize, kKeyboardPassword,
                 password_entered);
}
