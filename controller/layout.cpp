// Screen orientation and the layout mode's fit code.
#include "controller/layout.h"

#include <optional>

#include "app/app_state.h"
#include "controller/app_state.h"
#include "platform/log.h"
#include "platform/inkview.h"
#include "view/page_view.h"

std::optional<FitMode> fit_code_for_layout(int layout_mode, bool portrait) {
    switch (layout_mode) {
    case 0: return portrait ? kFitPage : kFitWidth;
    case 1: return kFitPage;
    case 2: return kFitHeight;
    case 3: return kFitWidth;
    case 4: return kFitActual;
    case 5: return kFitCustom;
    case 6: return portrait ? kFitHeight : kFitWidth;
    default: return std::nullopt;
    }
}

void apply_layout_mode() {
    int o = GetOrientation();
    const std::optional<FitMode> code = fit_code_for_layout(g_settings.layout_mode, o == 0 || o == 3);
    if (!code) return;
    g_view.fit_mode = *code;
    compute_fit_scale();
}

void set_orientation(int code) {
    if (GetOrientation() == code) return;
    SetOrientation(code);
    log_printf("Setting orientation to %d", code);
    apply_layout_mode();
    set_screen_area(0, 0, ScreenWidth(), usable_height());
}
