// Putting the view on the screen. show_page takes a new page through orientation, placement,
// one full paint and then the loading of its neighbours (and the making of their screen
// pictures); redraw repaints the current state. A paint is one blit of the page (its screen
// picture 1:1 when it is shown below full size with smoothing on, else the platform's stretch
// of the whole page), the frame of the current panel and the status bar.
#include "view/render.h"

#include <cstdio>
#include <cstring>

#include "app/app_state.h"
#include "platform/devcaps.h"
#include "app/layout.h"
#include "platform/log.h"
#include "book/book.h"
#include "view/page_view.h"
#include "view/screen_picture.h"

namespace {

constexpr size_t kStatusTextSize = 64; // at most 63 characters are kept
constexpr int kNoPercent = -1;
constexpr int kMessageMs = 3000;

void append_marker(char *text, const char *marker) {
    const size_t used = std::strlen(text);
    std::snprintf(text + used, kStatusTextSize - used, "%s", marker);
}

// The orientation a page asks for under automatic rotation: landscape pages the chosen
// rotation, others upright (or upside down where the device keeps that).
int orientation_for(const ibitmap *image) {
    if (image->height < image->width) return g_settings.autorot;
    return g_devcaps.lr_rotate && g_app.orientation_choice == 3 ? 3 : 0;
}

bool rotation_allowed() { return QueryGSensor() == 0 || GetGlobalOrientation() != -1; }

ScreenPictureRule picture_rule(const icanvas *canvas) {
    return {g_settings.smooth_scaling, g_settings.dithering, !canvas || canvas->depth != 24};
}

ScreenClip clip_of(const icanvas *canvas) {
    if (!canvas) return {};
    return {canvas->clipx1, canvas->clipy1, canvas->clipx2, canvas->clipy2};
}

} // namespace

// The neighbours just loaded get their screen pictures while the reader looks at this page.
void prepare_neighbour_pictures() {
    const icanvas *canvas = GetCanvas();
    const ScreenPictureRule rule = picture_rule(canvas);
    if (!rule.smooth) return;
    for (const ibitmap *page : {g_book.next_bitmap.get(), g_book.previous_bitmap.get()}) {
        Rect16 r;
        if (page && predicted_page_rect(page, &r)) screen_picture(page, r, clip_of(canvas), rule);
    }
}

std::string status_text() {
    const PageView &v = g_view;
    char text[kStatusTextSize];
    std::snprintf(text, sizeof text, "%d/%d - %.0f%%", g_book.current + 1, page_count(),
                  v.scale * 100.0);
    if (v.auto_detect_panels && v.auto_scale_panels)
        append_marker(text, " <[]>");
    else if (v.auto_detect_panels)
        append_marker(text, " []");
    if (v.crop_margins) append_marker(text, " >||<");
    if (g_devcaps.has_touchscreen && !g_settings.touch_nav) append_marker(text, " <-X->");
    return text;
}

void draw_status_bar(const ibitmap *icon) {
    const std::string text = status_text();
    if (page_count() <= 0) {
        DrawPanel(PANELICON_LOAD, text.c_str(), "---", kNoPercent);
        return;
    }
    if (icon == nullptr || icon == page_map()) {
        rebuild_page_map();
        icon = page_map();
        if (!icon) icon = PANELICON_LOAD; // the map could not be allocated
    }
    const std::string title = page_name(g_book.current);
    DrawPanel(icon, text.c_str(), title.c_str(), kNoPercent);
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
        StretchBitmap(r.x, r.y, r.w, r.h, v.page, 0);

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

void redraw() {
    ClearScreen();
    draw_view();
    const int current = g_book.current;
    log_printf("Index: %d, size: %d, file: %s", current, page_count(), page_path(current).c_str());
    if (g_settings.do_draw_panel) draw_status_bar(neighbours_ready() ? nullptr : PANELICON_LOAD);
    FullUpdate();
    if (g_settings.do_fine_update) {
        if (g_devcaps.firmware_major <= 1)
            FineUpdate();
        else
            FullUpdate();
    }
}

void show_page(const ibitmap *image) {
    SetPanelType(g_settings.do_draw_panel ? 1 : 0);
    // A different image means the one in the view is finished with: let go of it before
    // anything (the rotation's re-fit included) could look at it after the book freed it.
    if (image != g_view.page) release_page();
    if (!image) {
        // While the password keyboard is open the screen stays; its handler shows the page.
        if (!g_app.password_prompt_armed) return;
        Message(ICON_INFORMATION, GetLangText("@Program_name"), GetLangText("@Nothing_found"),
                kMessageMs);
        CloseApp();
        return;
    }
    if (g_settings.autorot != 0 && page_changed(image, false) &&
        g_settings.layout_mode != LayoutMode::fit_double && rotation_allowed())
        set_orientation(orientation_for(image));
    set_page(image);
    redraw();
    if (neighbours_ready()) {
        // The cached neighbours' pictures may be for another placement (a turned screen).
        prepare_neighbour_pictures();
        return;
    }
    prefetch_neighbours();
    prepare_neighbour_pictures();
    if (g_settings.do_draw_panel) {
        draw_status_bar(nullptr);
        PartialUpdate(0, usable_height(), ScreenWidth(), PanelHeight());
    }
}
