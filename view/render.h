// Putting the view on the screen: a new page (show_page), a repaint (redraw), the page alone
// (draw_view) and the status bar with its page map.
#pragma once

#include <string>

#include "platform/inkview.h"

void show_page(const ibitmap *image);
// Makes the screen pictures of the cached neighbours for the placement each would get now
// (show_page does it after loading them, while the reader looks at the page), so a turn to one
// of them only copies its picture.
void prepare_neighbour_pictures();
void redraw();
void draw_view();
// icon: the page map (pass nullptr) or PANELICON_LOAD, the platform's loading icon.
void draw_status_bar(const ibitmap *icon);
// The status text "%d/%d - %.0f%%" with its markers (at most 63 characters).
std::string status_text();
// The page map, built on first use; freed at exit.
const ibitmap *page_map();
void rebuild_page_map();
void free_page_map();
