// The platform's screen operations over the emulated framebuffer.
#include <cstdint>

#include "desktop/inkview/device.h"
#include "desktop/inkview/draw.h"
#include "desktop/inkview/env.h"
#include "desktop/inkview/image_files.h"
#include "desktop/inkview/panel.h"
#include "desktop/inkview/transcript.h"

using namespace lmqdesk;

namespace {

// Draws into the device's single canvas and writes the drawing and update calls to the transcript
// before carrying them out. The update calls touch no pixels: drawing has already changed the
// canvas, so they only raise the device's counters. Size queries, GetCanvas, BitmapFromScreen and
// NewBitmap leave no transcript line.
std::string icon_text(const ibitmap *icon) {
    if (usable_bitmap(icon))
        return "pagemap " + std::to_string(icon->width) + "x" + std::to_string(icon->height);
    return "none";
}

} // namespace

extern "C" {

int ScreenWidth(void) { return device().canvas.width; }
int ScreenHeight(void) { return device().canvas.height; }
int PanelHeight(void) { return env().panel_height; }

// Only stores the type; nothing is drawn or erased until a later DrawPanel reads it.
void SetPanelType(int type) {
    device().panel_type = type;
    transcript_printf("SetPanelType %d", type);
}

// The transcript line is written even when the panel type is 0 and no bar gets drawn.
void DrawPanel(const ibitmap *icon, const char *text, const char *title, int percent) {
    transcript_printf("DrawPanel %s %s %s %d", icon_text(icon).c_str(), quoted(text).c_str(),
                      quoted(title).c_str(), percent);
    Device &d = device();
    // Any non-zero type shows the bar, as on the reader (whose own "enabled" value is 2).
    if (d.panel_type != 0) draw_status_bar(d.canvas, env().panel_height, icon, text, title, percent);
}

void ClearScreen(void) {
    transcript_line("ClearScreen");
    fill_canvas(device().canvas, kWhite);
}

void FullUpdate(void) {
    transcript_line("FullUpdate");
    ++device().full_updates;
}

// Counted together with FullUpdate, so full_updates is the sum of both.
void FineUpdate(void) {
    transcript_line("FineUpdate");
    ++device().full_updates;
}

void PartialUpdate(int x, int y, int w, int h) {
    transcript_printf("PartialUpdate %d %d %d %d", x, y, w, h);
    ++device().partial_updates;
}

// This is the live canvas and not a copy: whatever the caller changes through the pointer applies
// to all later drawing.
icanvas *GetCanvas(void) { return &device().canvas; }

void StretchBitmap(int x, int y, int w, int h, const ibitmap *src, int flags) {
    (void)flags;
    if (usable_bitmap(src))
        transcript_printf("StretchBitmap %d %d %d %d %dx%dx%d", x, y, w, h, src->width,
                          src->height, bitmap_depth(src));
    else
        transcript_printf("StretchBitmap %d %d %d %d null", x, y, w, h);
    stretch_bitmap(device().canvas, x, y, w, h, src);
}

void DrawLine(int x1, int y1, int x2, int y2, int color) {
    transcript_printf("DrawLine %d %d %d %d %d", x1, y1, x2, y2, color);
    // Keeps the low 24 bits, so a color of -1 becomes 0xffffff.
    draw_line(device().canvas, x1, y1, x2, y2, static_cast<Rgb>(color) & 0xffffff);
}

ibitmap *BitmapFromScreen(int x, int y, int w, int h) {
    return bitmap_from_canvas(device().canvas, x, y, w, h);
}

// Returns 1 only when the file was written; a null path, an unusable bitmap and a failed write all
// give 0. The transcript line appears in each case.
int SaveBitmap(const char *path, const ibitmap *bm) {
    if (usable_bitmap(bm))
        transcript_printf("SaveBitmap %s %dx%dx%d", quoted(path).c_str(), bm->width, bm->height,
                          bitmap_depth(bm));
    else
        transcript_printf("SaveBitmap %s null", quoted(path).c_str());
    if (!path || !usable_bitmap(bm)) return 0;
    return write_bmp(path, bm) ? 1 : 0;
}

ibitmap *NewBitmap(int w, int h) { return new_white_bitmap(w, h, 8); }

} // extern "C"
