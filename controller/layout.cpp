// Screen orientation and the layout mode's fit code.
#include "controller/layout.h"

#include "settings/current_settings.h"
#include "controller/app_state.h"
#include "platform/log.h"
#include "platform/inkview.h"
#include "view/page_view.h"

// Only fit_default and fit_double depend on the orientation: upright they give the whole page and
// the full height, sideways both give the width.
FitMode fit_code_for_layout(LayoutMode mode, bool portrait) {
    switch (mode) {
    case LayoutMode::fit_default: return portrait ? kFitPage : kFitWidth;
    case LayoutMode::fit_page: return kFitPage;
    case LayoutMode::fit_height: return kFitHeight;
    case LayoutMode::fit_width: return kFitWidth;
    case LayoutMode::full_size: return kFitActual;
    case LayoutMode::custom_zoom: return kFitCustom;
    case LayoutMode::fit_double: return portrait ? kFitHeight : kFitWidth;
    }
    return kFitPage;
}

// Orientations 0 and 3 count as portrait. Call it again after the layout mode or the orientation
// changes, since the fit code is derived from both.
void apply_layout_mode() {
    int o = GetOrientation();
    g_view.fit_mode = fit_code_for_layout(g_settings.layout_mode, o == 0 || o == 3);
    compute_fit_scale();
}

void set_orientation(int code) {
    if (GetOrientation() == code) return;
    // Comes before the calls below because they read the orientation and the screen size it
    // changes.
    SetOrientation(code);
    log_printf("Setting orientation to %d", code);
    apply_layout_mode();
    set_screen_area(0, 0, ScreenWidth(), usable_height());
}
