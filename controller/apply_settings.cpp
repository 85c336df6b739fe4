// The settings values copied into the records of the view, the book and the application state.
#include "controller/apply_settings.h"

#include "book/book.h"
#include "controller/app_state.h"
#include "settings/current_settings.h"
#include "view/page_view.h"
#include "view/stepping.h"

void apply_settings(const Settings &s, SettingsMoment moment) {
    g_view.step = s.step;
    g_view.crop_margins = s.crop_margins;
    g_view.margin_size = s.margin_size;
    g_view.smooth_scaling = s.smooth_scaling;
    g_view.dithering = s.dithering;
    g_book.unpack_in_tmp = s.unpack_in_tmp;
    g_book.list_rar_by_content = s.check_rar_images;
    g_app.orientation_choice = s.open_orientation;
    if (moment == SettingsMoment::start_up)
        set_reading_direction(static_cast<int>(s.reading_direction));
}
