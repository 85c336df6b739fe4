// Putting the view on the screen. A paint is one stretched blit of the whole page, the frame
// of the current panel and the status bar; no scaled copy of the page is kept. Which page to
// show, and what happens around it, is decided above the view.
#include "view/render.h"

#include <cstdio>
#include <cstring>

#include "platform/devcaps.h"
#include "platform/log.h"
#include "view/page_view.h"

namespace {

constexpr size_t kStatusTextSize = 64; // at most 63 characters are kept
constexpr int kNoPercent = -1;

void append_marker(char *text, const char *marker) {
    const size_t used = std::strlen(text);
    std::snprintf(text + used, kStatusTextSize - used, "%s", marker);
}

} // namespace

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
    if (const icanvas *canvas = GetCanvas())
        log_printf("x: %d, y: %d, x2: %d, y2: %d", canvas->clipx1, canvas->clipy1, canvas->clipx2,
                   canvas->clipy2);
    const Rect16 &r = v.page_rect;
    StretchBitmap(r.x, r.y, r.w, r.h, v.page.get(), 0);

    if (!v.panel_mode || v.current_panel < 0 ||
        v.current_panel >= static_cast<int>(v.panels.size()))
        return;
    const PanelRect &p = v.panels[static_cast<size_t>(v.current_panel)];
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
