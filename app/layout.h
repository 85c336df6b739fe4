// Screen orientation and the mapping of the layout mode to the view's fit code.
#pragma once

#include "settings/layout_mode.h"

// Switches the orientation (nothing when it is already code), re-fits and sets the screen area.
void set_orientation(int code);
// Sets the view's fit code from "layout_mode" and the orientation, then the fit scale.
void apply_layout_mode();
// The fit code of a layout mode in portrait or landscape.
int fit_code_for_layout(LayoutMode mode, bool portrait);
