// At the end of an archive book the archive that follows it in its folder is offered; "Yes"
// hands the reading over to it.
#include "controller/next_archive.h"

#include "controller/apply_settings.h"
#include "book/folder_chooser.h"
#include "controller/app_state.h"
#include "platform/device_paths.h"
#include "platform/inkview.h"

std::string next_archive_path;

namespace {

std::string g_question; // kept alive while the dialog is open

// "Yes": this book's settings and the hand-over written, the next archive opened, this run ended.
void on_next_archive_answer(int button) {
    if (button != 1 || next_archive_path.empty()) return;
    write_hand_over();
    OpenBook(next_archive_path.c_str(), nullptr, 1);
    CloseApp();
}

} // namespace

void offer_next_archive() {
    next_archive_path = find_next_archive(g_app.infile);
    if (next_archive_path.empty()) return;
    g_question = std::string(GetLangText("@Open_next")) + "\n" + path_on_device(next_archive_path);
    Dialog(ICON_QUESTION, GetLangText("@Program_name"), g_question.c_str(), GetLangText("@Yes"),
           GetLangText("@No"), on_next_archive_answer);
}
