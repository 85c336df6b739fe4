// The command handler of the main menu: every command code of the menu tree and what it does
// to the view, the settings and the book. "Show the page" is show_page with the current page;
// show_page decides what to do when there is none.
#include "controller/menu_commands.h"

#include <string>

#include "settings/current_settings.h"
#include "book/book.h"
#include "controller/app_state.h"
#include "controller/apply_settings.h"
#include "controller/folder_chooser.h"
#include "controller/layout.h"
#include "controller/page_dialogs.h"
#include "controller/password.h"
#include "controller/show_page.h"
#include "platform/devcaps.h"
#include "platform/device_paths.h"
#include "platform/inkview.h"
#include "settings/global_settings.h"
#include "ui/config_editor.h"
#include "ui/menus.h"
#include "view/page_view.h"
#include "view/panels.h"

namespace {

int g_last_command = 0;

// Background shades for panel detection and margin cropping: White, Light Gray, Gray.
constexpr uint8_t kShadeThresholds[] = {220, 168, 127};

void copy_current_page() {
    if (!g_settings.save_dir) return; // the configured folder could not be created
    const std::string folder = *g_settings.save_dir;
    if (make_folders(folder) != 0) return;
    std::string written;
    const PageStatus copied = copy_page_to_folder(folder, &written);
    if (copied == PageStatus::needs_password) password_needed();
    if (copied != PageStatus::ok) return;
    // Name the copy as it was written: an earlier copy of the same name is never replaced,
    // so the new one may carry a counter.
    std::string text = GetLangText("@Scrn_saved");
    text += " ";
    text += path_on_device(folder);
    text += "/";
    text += written;
    Message(ICON_INFORMATION, GetLangText("@Program_name"), text.c_str(), 3000);
}

// The chooser opens at the open book's folder; the book's place is written first, since a book
// picked there takes its place.
void show_chooser_from_menu() {
    write_book_settings();
    if (page_count() > 0 && !g_book.base_folder.empty()) show_folder_chooser_at(g_book.base_folder);
    else show_folder_chooser();
}

} // namespace

MenuToggles menu_toggles() {
    MenuToggles t;
    t.fine_updates = g_settings.do_fine_update;
    t.status_bar = g_settings.status_bar_shown;
    t.touch_nav = g_settings.touch_nav;
    t.crop_margins = g_view.crop_margins;
    t.auto_panels = g_view.auto_detect_panels;
    t.scale_panels = g_view.auto_scale_panels;
    t.split_spreads = g_settings.split_spreads;
    return t;
}

void build_menus() { build_menus_with(device_menu_shape(), menu_toggles()); }

void refresh_toggle_labels() { refresh_menu_labels(menu_toggles()); }

void open_main_menu(imenu *list, int x, int y) {
    OpenMenu(list, g_last_command, x, y, menu_command);
}

void open_config_editor() {
    OpenConfigEditor(GetLangText("@Conf_title"), g_settings.global_config, system_config_items(),
                     config_changed, nullptr);
}

void open_display_editor() {
    OpenConfigEditor(GetLangText("@Display_params"), g_settings.display_config,
                     display_config_items(g_devcaps.has_new_config_struct), display_changed,
                     nullptr);
}

int last_menu_command() { return g_last_command; }

void menu_command(int command) {
    g_last_command = command;
    switch (command) {
    case kCmdGotoPage:
        ask_page_number();
        break;
    case kCmdFitDefault:
    case kCmdFitPage:
    case kCmdFitHeight:
    case kCmdFitWidth:
    case kCmdFullSize:
    case kCmdFitDouble:
        if (auto mode = layout_mode_from_int(command - kCmdFitDefault);
            mode && *mode != g_settings.layout_mode) {
            g_settings.layout_mode = *mode;
            apply_layout_mode();
            show_current_page();
        }
        break;
    case kCmdSplitSpreads:
        g_settings.split_spreads = !g_settings.split_spreads;
        refresh_toggle_labels();
        show_current_page();
        break;
    case kCmdCustomScale:
        ask_zoom_percentage();
        break;
    case kCmdCustomLayout:
        g_app.custom_layout_pending = true;
        Dialog(ICON_INFORMATION, GetLangText("@Program_name"), GetLangText("@Set_scale_ptr"),
               GetLangText("@Close"), nullptr, nullptr);
        break;
    case kCmdFineUpdates:
        g_settings.do_fine_update = !g_settings.do_fine_update;
        refresh_toggle_labels();
        break;
    case kCmdStatusBar:
        g_settings.status_bar_shown = !g_settings.status_bar_shown;
        refresh_toggle_labels();
        SetPanelType(g_settings.status_bar_shown ? 1 : 0);
        set_screen_area(0, 0, ScreenWidth(), usable_height());
        show_current_page();
        break;
    case kCmdCrop:
        g_view.crop_margins = !g_view.crop_margins;
        refresh_toggle_labels();
        show_current_page();
        break;
    case kCmdMarginSmall:
    case kCmdMarginSmall + 1:
    case kCmdMarginSmall + 2:
        g_view.margin_size = 2 << (command - kCmdMarginSmall);
        show_current_page();
        break;
    case kCmdThreshold2:
    case kCmdThreshold2 + 1:
    case kCmdThreshold2 + 2:
        g_view.margin_threshold = 2 << (command - kCmdThreshold2);
        show_current_page();
        break;
    case kCmdAutoPanels:
        g_view.auto_detect_panels = !g_view.auto_detect_panels;
        if (!g_view.auto_detect_panels) g_view.panel_mode = false;
        else if (g_view.page) detect_panels();
        refresh_toggle_labels();
        show_current_page();
        break;
    case kCmdScalePanels:
        g_view.auto_scale_panels = !g_view.auto_scale_panels;
        refresh_toggle_labels();
        show_current_page();
        break;
    case kCmdShadeWhite:
    case kCmdShadeWhite + 1:
    case kCmdShadeWhite + 2:
        // Used from the next detection on; the page on screen is not redrawn.
        g_view.background_threshold = kShadeThresholds[command - kCmdShadeWhite];
        break;
    case kCmdConfiguration:
        open_config_editor();
        break;
    case kCmdDisplay:
        open_display_editor();
        break;
    case kCmdDictionary:
        OpenDictionaryView(nullptr, nullptr);
        break;
    case kCmdRotate0:
    case kCmdRotate0 + 1:
    case kCmdRotate0 + 2:
    case kCmdRotate0 + 3:
        g_app.orientation_choice = command - kCmdRotate0;
        set_orientation(g_app.orientation_choice);
        show_current_page();
        break;
    case kCmdCopyToFolder:
        copy_current_page();
        break;
    case kCmdContents:
        SetPanelType(1);
        open_contents();
        break;
    case kCmdHelp:
        show_help();
        break;
    case kCmdAbout:
        show_about();
        break;
    case kCmdExit:
        CloseApp();
        break;
    case kCmdFolderChooser:
        show_chooser_from_menu();
        break;
    case kCmdTouchNav:
        g_settings.touch_nav = !g_settings.touch_nav;
        refresh_toggle_labels();
        show_current_page();
        break;
    default:
        break;
    }
}
