// The show after start-up, a change of orientation, the display defaults and the cover picture.
#pragma once

// The display adjustments of a fresh book: neutral levels, the device's deepest grey depth.
void apply_display_defaults();
// The screen is shown: start-up already drew the book (only readiness is told), or the page is
// shown again; a book that cannot be shown ends the application.
void show_event();
void orientation_event(int code);
// The book's first page, full screen, left as the device's cover picture.
void save_cover_picture();
