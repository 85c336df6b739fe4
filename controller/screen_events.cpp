// The screen's own events: the show after start-up, a change of orientation, the display
// defaults of the device, and the cover picture left at exit.
#include "controller/screen_events.h"

#include <cstdlib>
#include <unistd.h>

#include "settings/current_settings.h"
#include "controller/apply_settings.h"
#include "book/book.h"
#include "controller/app_state.h"
#include "controller/layout.h"
#include "controller/show_page.h"
#include "image/ibitmap.h"
#include "platform/devcaps.h"
#include "platform/device_paths.h"
#include "platform/inkview.h"
#include "platform/log.h"
#include "settings/global_settings.h"
#include "view/page_view.h"

void show_event() {
    log_printf("EVT_SHOW: dont_redraw = %d, infile.empty = %d", g_app.dont_redraw ? 1 : 0,
               g_app.infile.empty() ? 1 : 0);
    if (g_app.dont_redraw) {
        g_app.dont_redraw = false;
        if (!g_app.infile.empty()) BookReady(g_app.infile.c_str());
        return;
    }
    if (SharedPage image = settle(current_page())) {
        show_page(std::move(image));
    } else if (!g_app.infile.empty() && !g_app.chooser_shown && g_app.password_prompt_armed) {
        // The chooser that start-up showed stays, and so does the password keyboard (its
        // handler shows the page); only a book that cannot be shown ends here.
        Message(ICON_INFORMATION, GetLangText("@Program_name"), GetLangText("@Nothing_found"),
                3000);
        CloseApp();
    }
}

void repaint_event() {
    if (SharedPage image = settle(current_page())) show_page(std::move(image));
}

void orientation_event(int code) {
    set_orientation(code);
    SharedPage image = settle(current_page());
    if (image || !g_app.chooser_shown) show_page(std::move(image));
}

// The book's first page, full screen, left as the device's cover picture. A book that was
// asked for and did not open has no page to show: the last book's cover stays.
void save_cover_picture() {
    const bool book_asked_for = !g_app.infile.empty() || !g_app.folder_book_path.empty();
    if (book_asked_for && page_count() == 0) return;
    if (GetOrientation() != 0) SetOrientation(0);
    set_screen_area(0, 0, ScreenWidth(), ScreenHeight());
    g_view.fit_mode = kFitPage;
    compute_fit_scale();
    set_page(settle(turn_to(0)));
    ClearScreen();
    draw_view();
    std::string link = device_path(paths::kCoverLink);
    unlink(link.c_str());
    std::string cover = device_path(paths::kCoverPicture);
    make_folders(cover.substr(0, cover.rfind('/')));
    ibitmap *screen = BitmapFromScreen(0, 0, ScreenWidth(), ScreenHeight());
    if (screen) {
        SaveBitmap(cover.c_str(), screen);
        std::free(screen);
    }
}
