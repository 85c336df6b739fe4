// Opening a book: the book is filled, its settings are read and applied, the contents list is
// rebuilt from its pages and its page is shown (or the outcome of the request for it).
#include "controller/open_book.h"

#include <cstdio>

#include "controller/apply_settings.h"
#include "book/book.h"
#include "controller/app_state.h"
#include "controller/book_metadata.h"
#include "controller/page_dialogs.h"
#include "controller/password.h"
#include "controller/show_page.h"
#include "image/image_type.h"
#include "platform/inkview.h"

namespace {

// What went wrong in the opening is shown; a book that could not be unpacked ends the run (the
// sequence goes on as for a book without pages).
void report(const BookOpening &opening) {
    if (opening.message_key || !opening.message.empty()) {
        std::string text;
        if (opening.message_key) text = std::string(GetLangText(opening.message_key)) + ": ";
        text += opening.message;
        Message(ICON_ERROR, GetLangText("@Program_name"), text.c_str(), opening.show_ms);
    }
    if (opening.status == OpenStatus::cannot_unpack) CloseApp();
}

// The rest of an opening under the hourglass: the password asked for when the archive wants
// one (open_locked_book goes on once it is given), otherwise the outcome reported and the book
// shown with its settings.
void finish_opening(const BookOpening &opening) {
    if (opening.status == OpenStatus::needs_password) {
        HideHourglass();
        password_needed();
        return;
    }
    report(opening);
    read_book_metadata();
    read_book_settings();
    HideHourglass();
    rebuild_contents();
    show_current_page();
    AddLastOpen(g_app.infile.c_str());
}

// The share of a long opening done so far, in the status bar: the screen would otherwise show
// only the hourglass for as long as a large compressed TAR book takes to unpack, or a large
// archive to list.
void show_opening_progress(OpenStage stage, int percent) {
    char text[64];
    const char *what = stage == OpenStage::listing ? "@Listing" : "@Unpacking";
    std::snprintf(text, sizeof text, "%s %d%%", GetLangText(what), percent);
    DrawPanel(PANELICON_LOAD, text, "", percent);
    PartialUpdate(0, ScreenHeight() - PanelHeight(), ScreenWidth(), PanelHeight());
}

} // namespace

bool open_book_file() {
    const std::string &infile = g_app.infile;
    g_app.infile_is_archive = is_archive(infile);
    if (!g_app.infile_is_archive && !has_image_extension(infile)) return false;

    ShowHourglass();
    const size_t slash = infile.rfind('/');
    BookOpening opening;
    g_book.open_progress = show_opening_progress;
    if (slash != std::string::npos)
        opening = open_in_folder(infile.substr(0, slash), infile.substr(slash + 1));
    g_book.open_progress = nullptr;
    finish_opening(opening);
    return true;
}

void open_locked_book() {
    ShowHourglass();
    g_book.open_progress = show_opening_progress;
    const BookOpening opening = open_again();
    g_book.open_progress = nullptr;
    finish_opening(opening);
}

void open_book_folder(const std::string &path) {
    if (path.empty()) return;
    g_app.folder_book_path = path;
    report(open_in_folder(path, ""));
    read_book_metadata();
    read_book_settings();
    rebuild_contents();
    show_current_page();
}
