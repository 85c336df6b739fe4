// Screen orientation and the mapping of the layout mode to the view's fit code.
#pragma once

#include "settings/layout_mode.h"
#include "view/page_view.h"

// Switches the orientation (nothing when it is already code), re-fits and sets the screen area.
void set_orientation(int code);
// Sets the view's fit code from "layout_mode" and the orientation, then the fit scale.
void apply_layout_mode();
// The fit of a layout mode in portrait or landscape.
FitMode fit_code_for_layout(LayoutMode mode, bool portrait);
