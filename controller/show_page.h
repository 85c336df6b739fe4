// Showing a page and its outcome: the answer of a page request settled (a password asked for
// when the reader wants one), a new page taken through automatic rotation, placement, one full
// paint and the loading of its neighbours, and the end of the application when a book has no
// page to show.
#pragma once

#include <string>

#include "book/book.h"
#include "view/render.h"

// Asks for the password when the answer says the reader wants one (the book logged any other
// failure). The page to show, or null.
SharedPage settle(const PageAnswer &answer);
// A new page (null: "@Nothing_found" and the end, unless the password keyboard is open).
void show_page(SharedPage image);
// The cached neighbours' screen pictures made for the placement each would get now (show_page
// does it after loading them, while the reader looks at the page), so a turn to one of them
// only copies its picture.
void prepare_neighbour_pictures();
// show_page of the book's current page.
void show_current_page();
// Repaints the current state.
void redraw();
// What the status bar shows now, from the book and the settings.
StatusFacts status_facts();
void draw_status_bar(const ibitmap *icon);
std::string status_text();
