// The screen picture of a page shown below its full size: made by the viewer's own filter
// (and dithered to the panel's 16 levels on a grey screen) and drawn 1:1 in place of the
// platform's stretch of the whole page, whose sampling breaks screentones into moire. Made
// once per page and placement and kept until the last holder lets go of the page, so a repaint
// costs no scaling, nor does a turn to a neighbour whose picture was made when it was
// prefetched. A picture goes with its page: it is held only while the page lives. Only the part of the page the screen shows is made: one screen at most per
// page. Geometry (fit, steps, margins, panels, frame, page map) stays the page's.
#pragma once

#include <cstddef>

#include "platform/inkview.h"
#include "view/page_view.h"

// What to draw for page placed at page_rect (the whole page at its scale, screen pixels)
// on the visible screen part [clip_x1, clip_x2] x [clip_y1, clip_y2]: the picture, whose
// top-left pixel goes to (x, y). No bitmap: the platform stretches the page as before
// (smoothing off, scale 1 or more, a page depth the filter does not take, nothing visible,
// or no memory for the picture).
struct ScreenPicture {
    const ibitmap *bitmap = nullptr;
    int x = 0, y = 0;
};

struct ScreenClip {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1; // inclusive, as the canvas clip
};

struct ScreenPictureRule {
    bool smooth = true;       // filter pages shown below full size
    bool dither = true;       // dither grey pictures to 16 levels
    bool grey_screen = true;  // the screen shows grey (dithering applies)
};

ScreenPicture screen_picture(const SharedPage &page, const Rect16 &page_rect,
                             const ScreenClip &clip, const ScreenPictureRule &rule);

// Every picture goes (a setting that changes them; the end of the book).
void forget_screen_pictures();
// How many pictures are kept, and their bytes (tests and the memory budget).
int screen_pictures_kept();
size_t screen_picture_bytes();
// How many pictures have been made since the start (tests: whether a draw reused one).
long screen_pictures_made();
