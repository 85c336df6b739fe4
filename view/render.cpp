// Putting the view on the screen. A paint is one blit of the page (its screen picture 1:1 when
// it is shown below full size with smoothing on, else the platform's stretch of the whole
// page), the frame of the current panel and the status bar. Which page to show, and what
// happens around it, is decided above the view.
#include "view/render.h"

#include <cstdio>
#include <cstring>

#include "platform/devcaps.h"
#include "platform/log.h"
#include "view/page_view.h"
#include "view/screen_picture.h"

namespace {

constexpr size_t kStatusTextSize = 64; // at most 63 characters are kept
constexpr int kNoPercent = -1;

void append_marker(char *text, const char *marker) {
    const size_t used = std::strlen(text);
    std::snprintf(text + used, kStatusTextSize - used, "%s", marker);
}

ScreenPictureRule picture_rule(const icanvas *canvas) {
    const PageView &v = g_view;
    return {v.smooth_scaling, v.dithering, !canvas || canvas->depth != 24};
}

ScreenClip clip_of(const icanvas *canvas) {
    if (!canvas) return {};
    return {canvas->clipx1, canvas->clipy1, canvas->clipx2, canvas->clipy2};
}

} // namespace

void prepare_screen_picture(const SharedPage &page) {
    const icanvas *canvas = GetCanvas();
    const ScreenPictureRule rule = picture_rule(canvas);
    if (!rule.smooth) return;
    Rect16 r;
    if (page && predicted_page_rect(page.get(), &r)) screen_picture(page, r, clip_of(canvas), rule);
}

std::string status_text(const StatusFacts &facts) {
    const PageView &v = g_view;
    char text[kStatusTextSize];
    const char half[2] = {facts.half, '\0'};
    std::snprintf(text, sizeof text, "%d%s/%d - %.0f%%", facts.current + 1, half,
                  facts.page_count, v.scale * 100.0);
    if (v.auto_detect_panels && v.auto_scale_panels)
        append_marker(text, " <[]>");
    else if (v.auto_detect_panels)
        append_marker(text, " []");
    if (v.crop_margins) append_marker(text, " >||<");
    if (g_devcaps.has_touchscreen && facts.touch_nav_off) append_marker(text, " <-X->");
    return text;
}

void draw_status_bar(const StatusFacts &facts, const ibitmap *icon) {
    const std::string text = status_text(facts);
    if (facts.page_count <= 0) {
        DrawPanel(PANELICON_LOAD, text.c_str(), "---", kNoPercent);
        return;
    }
    if (icon == nullptr || icon == page_map()) {
        rebuild_page_map();
        icon = page_map();
        if (!icon) icon = PANELICON_LOAD; // the map could not be allocated
    }
    DrawPanel(icon, text.c_str(), facts.title.c_str(), kNoPercent);
}

void draw_view() {
    const PageView &v = g_view;
    if (!v.page) {
        log_printf("Current is NULL!");
        return;
    }
    log_printf("Width: %d, height: %d, depth: %d, scale: %.2f", v.page->width, v.page->height,
               v.page->depth, v.scale);
    const icanvas *canvas = GetCanvas();
    if (canvas)
        log_printf("x: %d, y: %d, x2: %d, y2: %d", canvas->clipx1, canvas->clipy1, canvas->clipx2,
                   canvas->clipy2);
    const Rect16 &r = v.page_rect;
    const ScreenPictureRule rule = picture_rule(canvas);
    if (!rule.smooth) forget_screen_pictures(); // none is drawn: hold no memory for them
    const ScreenPicture shown = screen_picture(v.page, r, clip_of(canvas), rule);
    if (shown.bitmap) // equal size: the platform copies it pixel for pixel
        StretchBitmap(shown.x, shown.y, shown.bitmap->width, shown.bitmap->height, shown.bitmap, 0);
    else
        StretchBitmap(r.x, r.y, r.w, r.h, v.page.get(), 0);

    if (!v.panel_mode || v.current_panel < 0 ||
        v.current_panel >= static_cast<int>(v.panels.size()))
        return;
    const Rect16 &p = v.panels[static_cast<size_t>(v.current_panel)];
    const int left = trunc_to_int(p.x * v.scale) + r.x - 1;
    const int right = trunc_to_int((p.x + p.w) * v.scale) + r.x + 1;
    const int top = trunc_to_int(p.y * v.scale) + r.y - 1;
    const int bottom = trunc_to_int((p.y + p.h) * v.scale) + r.y + 1;
    constexpr int kBlack = 0;
    DrawLine(left, top, right, top, kBlack);
    DrawLine(left, bottom, right, bottom, kBlack);
    DrawLine(left, top, left, bottom, kBlack);
    DrawLine(right, top, right, bottom, kBlack);
}

void paint_screen(const StatusFacts &facts) {
    ClearScreen();
    draw_view();
    log_printf("Index: %d, size: %d, file: %s", facts.current, facts.page_count,
               facts.page_path.c_str());
    if (facts.shown) draw_status_bar(facts, facts.neighbours_ready ? nullptr : PANELICON_LOAD);
    FullUpdate();
    if (facts.fine_updates) {
        if (g_devcaps.firmware_major <= 1)
            FineUpdate();
        else
            FullUpdate();
    }
}
