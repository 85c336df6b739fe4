// Comic panels: found by flood filling the background from the edge midpoints, ordered into
// rows in the reading direction, followed one by one.
#pragma once

#include "view/page_view.h"

void detect_panels();
int find_panel(int direction);
void go_to_panel(int direction);
void show_current_panel();
void center_on_panel();
// The order relation of panels (a before b) for the given sort direction.
bool panel_before(const PanelRect &a, const PanelRect &b, bool left_to_right);
// Whether panels was last sorted left-to-right.
extern bool panels_sorted_left_to_right;
