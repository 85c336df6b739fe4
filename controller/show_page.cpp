// Showing a page. show_page takes a new page through orientation, placement, one full paint
// and then the loading of its neighbours; a book without a page to show ends the application
// here, the only place that decides so for a page.
#include "controller/show_page.h"

#include "settings/current_settings.h"
#include "controller/app_state.h"
#include "controller/layout.h"
#include "controller/password.h"
#include "controller/spreads.h"
#include "platform/devcaps.h"
#include "platform/inkview.h"
#include "view/page_view.h"

namespace {

constexpr int kMessageMs = 3000;

// The orientation a page asks for under automatic rotation: landscape pages the chosen
// rotation, others upright (or upside down where the device keeps that).
int orientation_for(const ibitmap *image) {
    if (image->height < image->width) return g_settings.autorot;
    return g_devcaps.lr_rotate && g_app.orientation_choice == 3 ? 3 : 0;
}

bool rotation_allowed() { return QueryGSensor() == 0 || GetGlobalOrientation() != -1; }

} // namespace

SharedPage settle(const PageAnswer &answer) {
    if (answer.status == PageStatus::needs_password) password_needed();
    return answer.page;
}

StatusFacts status_facts() {
    StatusFacts facts;
    facts.shown = g_settings.status_bar_shown;
    facts.fine_updates = g_settings.do_fine_update;
    facts.touch_nav_off = !g_settings.touch_nav;
    facts.current = g_book.current;
    facts.page_count = page_count();
    facts.half = spread_half_letter();
    facts.title = page_name(g_book.current);
    // A page that could not be shown says so where its name stands.
    if (page_shown_blank(g_book.current))
        facts.title = std::string(GetLangText("@Damaged_page")) + ": " + facts.title;
    facts.page_path = page_path(g_book.current);
    facts.neighbours_ready = neighbours_ready();
    return facts;
}

void redraw() { paint_screen(status_facts()); }

void draw_status_bar(const ibitmap *icon) { draw_status_bar(status_facts(), icon); }

std::string status_text() { return status_text(status_facts()); }

void prepare_neighbour_pictures() {
    prepare_screen_picture(g_book.next_bitmap);
    prepare_screen_picture(g_book.previous_bitmap);
}

void show_current_page() { show_page(settle(current_page())); }

void show_page(SharedPage image) {
    SetPanelType(g_settings.status_bar_shown ? 1 : 0);
    // A different image means the one in the view is finished with: the view lets go of it
    // first, so that the rotation's re-fit sees no page, as for a view just started.
    if (image != g_view.page) clear_page();
    if (!image) {
        spread_part(nullptr);
        // While the password keyboard is open the screen stays; its handler shows the page.
        if (!g_app.password_prompt_armed) return;
        Message(ICON_INFORMATION, GetLangText("@Program_name"), GetLangText("@Nothing_found"),
                kMessageMs);
        CloseApp();
        return;
    }
    if (g_settings.autorot != 0 && page_changed(image.get(), false) &&
        g_settings.layout_mode != LayoutMode::fit_double && rotation_allowed())
        set_orientation(orientation_for(image.get()));
    // The rotation is decided by the whole page; whether it is split, by the screen it gets.
    set_page(spread_part(image));
    redraw();
    // Without the status bar the blank page of a damaged one is explained by a message.
    if (!g_settings.status_bar_shown && page_shown_blank(g_book.current))
        Message(ICON_WARNING, GetLangText("@Program_name"), GetLangText("@Damaged_page"),
                kMessageMs);
    if (neighbours_ready()) {
        // The cached neighbours' pictures may be for another placement (a turned screen).
        prepare_neighbour_pictures();
        return;
    }
    if (prefetch_neighbours() == PageStatus::needs_password) password_needed();
    prepare_neighbour_pictures();
    if (g_settings.status_bar_shown) {
        draw_status_bar(nullptr);
        PartialUpdate(0, usable_height(), ScreenWidth(), PanelHeight());
    }
}
