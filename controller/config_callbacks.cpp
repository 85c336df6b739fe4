// What happens after an edit in either configuration editor. The system editor takes the
// values that apply at once (the others serve the next start) and saves the configuration
// once the save folder exists; the display editor applies its four indices to the open book.
#include "settings/current_settings.h"
#include "controller/apply_settings.h"
#include "controller/menu_commands.h"
#include "controller/show_page.h"
#include "image/ibitmap.h"
#include "platform/inkview.h"
#include "settings/display_settings.h"
#include "settings/global_settings.h"

namespace {

void redraw_after_dialog(int) { redraw(); }

} // namespace

void config_changed() {
    const ConfigEditResult result = apply_config_edit(g_settings);
    apply_settings(g_settings, SettingsMoment::edit);
    if (result == ConfigEditResult::save_folder_refused) {
        Dialog(ICON_ERROR, GetLangText("@Program_name"), GetLangText("@Cant_create_dir"),
               GetLangText("@Close"), nullptr, redraw_after_dialog);
        return; // nothing is saved
    }
    show_current_page();
}

void display_changed() {
    read_display_edit(g_settings);
    apply_display_settings();
    set_max_depth(display_depth_bits(g_settings));
    show_current_page();
}
