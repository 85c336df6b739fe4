// Touch navigation: taps on zones, drags, swipes, two-finger taps, pinches and swipes, and the
// zoom by a drawn line.
#pragma once

void handle_pointer(int type, int par1, int par2);
void tap(int x, int y);
void line_zoom(int xs, int xe);
struct TouchPoint {
    int x = 0, y = 0;
};
void pinch_zoom(TouchPoint s1, TouchPoint s2, TouchPoint e1, TouchPoint e2);
void swipe_rotate(int dx, int dy);
