// The fixed reaction to every event type and key code: start-up, show, keys, pointer events,
// orientation, snapshot, configuration change and exit.
#include "app/event_handler.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

#include "app/app_state.h"
#include "app/book_state.h"
#include "platform/devcaps.h"
#include "platform/firmware_events.h"
#include "platform/device_paths.h"
#include "app/layout.h"
#include "platform/log.h"
#include "platform/optional_functions.h"
#include "app/settings.h"
#include "settings/display_settings.h"
#include "settings/global_settings.h"
#include "book/book.h"
#include "book/folder_chooser.h"
#include "book/tar_unpack.h"
#include "image/ibitmap.h"
#include "platform/inkview.h"
#include "ui/config_editor.h"
#include "ui/dialogs.h"
#include "ui/menus.h"
#include "ui/translations.h"
#include "view/page_view.h"
#include "view/render.h"
#include "view/stepping.h"
#include "view/touch.h"

namespace {

void on_init() {
    g_app.saved_orientation = GetOrientation();
    g_app.password_prompt_armed = true;
    g_app.pointer_action = 0;
    g_app.custom_layout_pending = false;

    look_up_optional_functions();
    probe_devcaps();
    read_global_settings(g_settings, system_config_items());
    apply_settings(g_settings, SettingsMoment::start_up);
    dump_devcaps();
    set_display_defaults(g_settings, g_devcaps.max_screen_depth);
    set_max_depth(display_depth_bits(g_settings));
    register_translations();
    apply_layout_mode();
    set_screen_area(0, 0, ScreenWidth(), usable_height());
    g_app.touch_distance_unit = std::max(ScreenWidth(), usable_height()) / 50;
    if (!g_devcaps.has_dpad_buttons) g_app.keys_step = true;
    redraw();
    build_menus();
    read_previous_archive();

    if (!g_app.infile.empty() && open_book_file()) {
        g_app.dont_redraw = true;
    } else {
        g_app.chooser_shown = true;
        show_folder_chooser();
    }
}

void on_show() {
    log_printf("EVT_SHOW: dont_redraw = %d, infile.empty = %d", g_app.dont_redraw ? 1 : 0,
               g_app.infile.empty() ? 1 : 0);
    if (g_app.dont_redraw) {
        g_app.dont_redraw = false;
        if (!g_app.infile.empty()) BookReady(g_app.infile.c_str());
        return;
    }
    if (ibitmap *image = current_page_image()) {
        show_page(image);
    } else if (!g_app.infile.empty() && !g_app.chooser_shown && g_app.password_prompt_armed) {
        // The chooser that start-up showed stays, and so does the password keyboard (its
        // handler shows the page); only a book that cannot be shown ends here.
        Message(ICON_INFORMATION, GetLangText("@Program_name"), GetLangText("@Nothing_found"),
                3000);
        CloseApp();
    }
}

// Left and Right step along the row; at its end they move to the neighbouring row.
void horizontal_key(bool left) {
    int direction = left ? kDirLeft : kDirRight;
    if (can_step(direction)) {
        step_page(direction);
        return;
    }
    int v;
    if (left) v = g_view.reading_direction == kDirLeft ? kDirDown : kDirUp;
    else v = g_view.reading_direction == kDirRight ? kDirDown : kDirUp;
    if (!can_step(v)) return;
    if (can_step(kDirHorizontal)) align(left ? kEdgeRight : kEdgeLeft);
    step_page(v);
}

void on_key_click(int key) {
    switch (key) {
    case KEY_OK:
        log_printf("Key OK click");
        open_main_menu(main_menu(), ScreenWidth() / 2 - 100, ScreenHeight() / 2 - 120);
        break;
    case KEY_UP:
        log_printf("Key Up click");
        step_page(kDirUp);
        break;
    case KEY_DOWN:
        log_printf("Key Down click");
        step_page(kDirDown);
        break;
    case KEY_LEFT:
        log_printf("Key Left click");
        horizontal_key(true);
        break;
    case KEY_RIGHT:
        log_printf("Key Right click");
        horizontal_key(false);
        break;
    case KEY_MINUS:
    case KEY_PREV:
        log_printf("Key Prev (Minus) click");
        backward_action();
        break;
    case KEY_PLUS:
    case KEY_NEXT:
        log_printf("Key Next (Plus) click");
        forward_action();
        break;
    case KEY_MENU:
        log_printf("Key Menu click");
        SetPanelType(1);
        open_contents();
        break;
    case KEY_BACK:
        log_printf("Key Back click");
        if (g_view.panel_mode) {
            g_view.panel_mode = false;
            redraw();
        } else {
            halve_next_step();
        }
        break;
    default:
        break;
    }
}

void reading_direction_hold(int code) {
    if (set_reading_direction(code)) redraw();
}

void on_key_hold(int key) {
    switch (key) {
    case KEY_OK:
        log_printf("Key OK hold");
        OpenDictionaryView(nullptr, nullptr);
        break;
    case KEY_UP:
        log_printf("Key Up hold");
        if (can_zoom_in()) {
            zoom_in();
            redraw();
        }
        break;
    case KEY_DOWN:
        log_printf("Key Down hold");
        if (can_zoom_out()) {
            zoom_out();
            redraw();
        }
        break;
    case KEY_LEFT:
        log_printf("Key Left hold");
        reading_direction_hold(kDirLeft);
        break;
    case KEY_RIGHT:
        log_printf("Key Right hold");
        reading_direction_hold(kDirRight);
        break;
    case KEY_PREV:
        log_printf("Key Prev hold");
        if (g_app.keys_step) reading_direction_hold(kDirLeft);
        break;
    case KEY_NEXT:
        log_printf("Key Next hold");
        if (g_app.keys_step) reading_direction_hold(kDirRight);
        break;
    case KEY_MINUS:
        log_printf("Key Minus hold");
        break;
    case KEY_PLUS:
        log_printf("Key Plus hold");
        break;
    case KEY_MENU:
        log_printf("Key Menu hold");
        break;
    case KEY_BACK:
        CloseApp();
        break;
    default:
        break;
    }
}

bool is_pointer_event(int type) {
    switch (type) {
    case EVT_POINTERUP:
    case EVT_POINTERDOWN:
    case EVT_POINTERMOVE:
    case EVT_POINTERLONG:
    case EVT_POINTERHOLD:
    case EVT_MTSYNC:
    case EVT_TOUCHUP:
    case EVT_TOUCHDOWN:
    case EVT_TOUCHMOVE:
    case EVT_POINTERDRAG:
        return true; // EVT_POINTERCANCEL is not: like any other event it ends the gesture

    default:
        return false;
    }
}

// The platform asks for the screen again (after a window of its own went away): the page, if
// one is shown; the platform repaints its own lists and dialogs.
void on_repaint() {
    if (ibitmap *image = current_page_image()) show_page(image);
}

void on_orientation(int code) {
    set_orientation(code);
    ibitmap *image = current_page_image();
    if (image || !g_app.chooser_shown) show_page(image);
}

void on_config_changed() {
    if (g_settings.global_config) SaveConfig(g_settings.global_config);
    write_book_settings();
    save_book_state();
}

void on_snapshot() {
    DrawPanel(PANELICON_LOAD, GetLangText("@snapshot_info"), "", -1);
    PageSnapshot();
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
    set_page(turn_to(0));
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

void on_exit() {
    if (g_settings.global_config) {
        CloseConfig(g_settings.global_config);
        g_settings.global_config = nullptr;
    }
    write_book_settings();
    save_book_state();
    save_cover_picture();
    // Also when no book opened in this run: the file exists only while the viewer runs.
    close_display_config(g_settings);
    if (g_app.infile_is_archive) remove_unpack_folder();
    free_contents_table();
    release_page();
    free_page_map();
    if (!(QueryGSensor() && GetGlobalOrientation() == -1)) SetOrientation(g_app.saved_orientation);
    book_destroy();
}

} // namespace

int handle_event(int type, int par1, int par2) {
    log_printf("[%i %i %i]", type, par1, par2);
    type = to_viewer_event(g_devcaps.firmware_major, type);

    if (is_pointer_event(type)) {
        handle_pointer(type, par1, par2);
        return 0;
    }
    if (g_app.pointer_action) {
        log_cancelled_gesture(type);
        g_app.pointer_action = 0;
    }

    switch (type) {
    case EVT_INIT: on_init(); break;
    case EVT_SHOW: on_show(); break;
    case EVT_REPAINT: on_repaint(); break;
    case EVT_KEYRELEASE:
        if (par2 == 0) on_key_click(par1);
        break;
    case EVT_KEYREPEAT:
        if (par2 == 1) on_key_hold(par1);
        break;
    case EVT_ORIENTATION: on_orientation(par1); break;
    case EVT_SNAPSHOT: on_snapshot(); break;
    case EVT_BACKGROUND: // the reader may end a viewer in the background without EVT_EXIT
    case EVT_CONFIGCHANGED: on_config_changed(); break;
    case EVT_EXIT: on_exit(); break;
    default: break;
    }
    return 0;
}
