// Comic panels: found by flood filling the background from the edge midpoints, ordered into
// rows in the reading direction, followed one by one.
#pragma once

#include <cstdint>
#include <vector>

#include "view/page_view.h"

void detect_panels();
int find_panel(Direction direction);
void go_to_panel(Direction direction);
void show_current_panel();
void center_on_panel();
// The order relation of panels (a before b) for the given sort direction.
bool panel_before(const Rect16 &a, const Rect16 &b, bool left_to_right);
// Whether panels was last sorted left-to-right.
extern bool panels_sorted_left_to_right;

// Insertion sort by panel_before; stays within the list whatever the relation answers.
void sort_panels(std::vector<Rect16> &panels, bool left_to_right);
// The panels of a page in reading order, without touching the view: mask is the work buffer
// (width x height bytes, released again before returning). False when the work buffer cannot
// be had or the page is too large for panel rectangles; panels is then empty.
bool find_page_panels(const ibitmap *page, uint8_t background_threshold, bool left_to_right,
                      std::vector<uint8_t> &mask, std::vector<Rect16> &panels);
