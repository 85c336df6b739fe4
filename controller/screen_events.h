// The show after start-up, a change of orientation and the cover picture.
#pragma once

// The screen is shown: start-up already drew the book (only readiness is told), or the page is
// shown again; a book that cannot be shown ends the application.
void show_event();
// The platform asks for the screen again (after a window of its own went away): the page, if
// one is shown; the platform repaints its own lists and dialogs.
void repaint_event();
void orientation_event(int code);
// The book's first page, full screen, left as the device's cover picture (the last book's
// cover stays when a book was asked for and did not open).
void save_cover_picture();
