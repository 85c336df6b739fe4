// The event dispatch: every event type to the controller's reaction, and the order of the
// steps at start-up and at exit.
#include "app/event_handler.h"

#include <algorithm>
#include <unistd.h>

#include "settings/current_settings.h"
#include "app/book_state.h"
#include "controller/apply_settings.h"
#include "book/book.h"
#include "book/tar_unpack.h"
#include "controller/app_state.h"
#include "controller/folder_chooser.h"
#include "controller/key_actions.h"
#include "controller/layout.h"
#include "controller/menu_commands.h"
#include "controller/open_book.h"
#include "controller/password.h"
#include "controller/screen_events.h"
#include "controller/show_page.h"
#include "controller/touch.h"
#include "platform/devcaps.h"
#include "platform/firmware_events.h"
#include "platform/device_paths.h"
#include "platform/inkview.h"
#include "platform/log.h"
#include "platform/optional_functions.h"
#include "settings/display_settings.h"
#include "settings/global_settings.h"
#include "ui/config_editor.h"
#include "ui/dialogs.h"
#include "ui/translations.h"
#include "view/page_view.h"
#include "view/render.h"

namespace {

void on_init() {
    g_app.saved_orientation = GetOrientation();
    set_password_prompt_armed(true);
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
        show_folder_chooser_at(g_app.infile);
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

void on_config_changed() {
    if (g_settings.global_config) SaveConfig(g_settings.global_config);
    write_book_settings();
    save_book_state();
}

void on_snapshot() {
    DrawPanel(PANELICON_LOAD, GetLangText("@snapshot_info"), "", -1);
    PageSnapshot();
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
    remove_unpack_folder(g_app.infile_is_archive);
    free_contents_table();
    clear_page();
    free_page_map();
    if (!(QueryGSensor() && GetGlobalOrientation() == -1)) SetOrientation(g_app.saved_orientation);
    book_destroy();
}

} // namespace

int handle_event(int type, int par1, int par2) {
    log_printf("[%i %i %i]", type, par1, par2);
    type = to_viewer_event(g_devcaps.firmware_major, type);
    if ((type == EVT_KEYRELEASE || type == EVT_POINTERUP) && chooser_closed_without_book()) {
        // OK, the key that opens the menu, gives the chooser back: it is the one way on to a
        // book, and a menu without one would offer nothing else. Any other key ends.
        if (type == EVT_KEYRELEASE && par1 == KEY_OK && par2 == 0) {
            log_printf("the folder chooser was closed and no book is open: shown again");
            show_folder_chooser();
            return 0;
        }
        log_printf("the folder chooser was closed and no book is open: the end");
        CloseApp();
        return 0;
    }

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
    case EVT_SHOW: show_event(); break;
    case EVT_REPAINT: repaint_event(); break;
    case EVT_KEYRELEASE:
        if (par2 == 0) key_click(par1);
        break;
    case EVT_KEYREPEAT:
        if (par2 == 1) key_hold(par1);
        break;
    case EVT_ORIENTATION: orientation_event(par1); break;
    case EVT_SNAPSHOT: on_snapshot(); break;
    case EVT_BACKGROUND: // the reader may end a viewer in the background without EVT_EXIT
    case EVT_CONFIGCHANGED: on_config_changed(); break;
    case EVT_EXIT: on_exit(); break;
    default: break;
    }
    return 0;
}
