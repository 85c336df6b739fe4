// Putting the view on the screen: a full paint of the page and the status bar (paint_screen),
// the page alone (draw_view) and the status bar with its page map. What the status bar tells
// of the book and of the settings comes in a StatusFacts the caller fills.
#pragma once

#include <string>

#include "image/ibitmap.h"
#include "platform/inkview.h"

// The facts from outside the view that a paint shows.
struct StatusFacts {
    bool shown = true;          // the status bar is drawn at all
    bool fine_updates = false;  // a second, finer refresh follows the full one
    bool touch_nav_off = false; // touch navigation is off (marked on touch screens)
    int current = -1;           // the page index shown, -1 when none
    int page_count = 0;
    char half = '\0';          // 'a' or 'b' while one half of a split spread is shown
    std::string title;      // the page's name in the book
    std::string page_path;  // for the log
    bool neighbours_ready = true; // both neighbours are decoded: the page map is drawn
};

// Clears the screen, draws the view and (when shown) the status bar, then refreshes.
void paint_screen(const StatusFacts &facts);
// Makes the screen picture of page for the placement it would get now (the controller does it
// for the neighbours once they are loaded, while the reader looks at the page), so a turn to it
// only copies its picture.
void prepare_screen_picture(const SharedPage &page);
void draw_view();
// icon: the page map (pass nullptr) or PANELICON_LOAD, the platform's loading icon.
void draw_status_bar(const StatusFacts &facts, const ibitmap *icon);
// The status text "%d/%d - %.0f%%" (the page number followed by the half's letter, if any)
// with its markers (at most 63 characters).
std::string status_text(const StatusFacts &facts);
// The page map, built on first use; freed at exit.
const ibitmap *page_map();
void rebuild_page_map();
void free_page_map();
