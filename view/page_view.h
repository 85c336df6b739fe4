// The one record of the view: which page, at which scale, where on the screen, by which fit
// rule, with which crop margins and which comic panels. The geometry operations here change
// the record only; the caller redraws.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "image/ibitmap.h"
#include "platform/inkview.h"

// A double truncated toward zero, saturated to the int range (NaN gives 0), so that no
// conversion of a product of a scale and a coordinate is ever undefined.
inline int trunc_to_int(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
// A screen coordinate stored into a 16-bit field, saturated rather than wrapped.
inline int16_t to_int16(int v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<int16_t>(v);
}
// The largest size on screen a page may take on an axis.
inline constexpr int kMaxPageRectSide = 32767;

// A rectangle in 16-bit coordinates: the screen area, the page on screen, a comic panel in
// page pixels.
struct Rect16 {
    int16_t x = 0, y = 0, w = 0, h = 0;
};

// How a page is fitted to the screen area. The values are the fit codes the layout modes map to.
enum FitMode : int { kFitActual = 0, kFitWidth = 1, kFitHeight = 2, kFitPage = 3, kFitCustom = 8 };
// Step and reading directions; a set of them is or-combined, and the two axes are named sets.
// A reading direction is kDirLeft or kDirRight (the per-book file stores these values).
enum Direction : int {
    kDirUp = 1,
    kDirDown = 2,
    kDirLeft = 4,
    kDirRight = 8,
    kDirVertical = 3,
    kDirHorizontal = 12
};
// The edges align puts the visible page against, one of each axis or-combined.
enum Edges : int {
    kEdgeLeft = 1,
    kEdgeCentreX = 2,
    kEdgeRight = 4,
    kEdgeTop = 16,
    kEdgeCentreY = 32,
    kEdgeBottom = 64,
    kEdgeCentre = kEdgeCentreX | kEdgeCentreY
};
constexpr Direction operator|(Direction a, Direction b) {
    return static_cast<Direction>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr Edges operator|(Edges a, Edges b) {
    return static_cast<Edges>(static_cast<int>(a) | static_cast<int>(b));
}

// Zoom stops, ended by 0.0.
extern const double kZoomLevels[];

struct PageView {
    const double *zoom_levels = kZoomLevels;
    SharedPage page; // held with the page cache: never freed while the view shows it
    double scale = 1.0;
    double fit_scale = 1.0;
    double step = 1.0;
    Rect16 screen_area{0, 0, 600, 800};
    Rect16 page_rect{};
    FitMode fit_mode = kFitActual;
    bool panel_mode = false;
    bool auto_detect_panels = false;
    bool auto_scale_panels = false;
    Direction reading_direction = kDirRight;
    bool crop_margins = false;
    bool smooth_scaling = true; // pages below full size drawn from the viewer's own filter
    bool dithering = true;      // and dithered to 16 levels on grey screens
    int margin_left = 0, margin_right = 0, margin_top = 0, margin_bottom = 0;
    int margin_size = 4;
    int margin_threshold = 2;
    std::vector<Rect16> panels;
    int current_panel = 0;
    uint8_t background_threshold = 220;
    std::vector<uint8_t> fill_mask; // only while detect_panels runs
    uint8_t page_signature[4] = {0, 0, 0, 0};
};

extern PageView g_view;

// Derived quantities of the visible page (the page less its crop margins at the scale).
struct VisibleEdges {
    int cl, cr, ct, cb; // crop margins on screen
    int vis_w, vis_h;   // visible page size
    int left, right, top, bottom;
};
VisibleEdges visible_edges();

void set_screen_area(int x, int y, int w, int h);
void compute_fit_scale();
void set_page(SharedPage image);
bool page_changed(const ibitmap *image, bool remember);
// Where set_page would place image now, without placing it (the view is left as it was), so a
// neighbour's screen picture can be made before it is shown; false when the placement waits
// for margin or panel detection.
bool predicted_page_rect(const ibitmap *image, Rect16 *out);
// Lets go of the page without placing another.
void clear_page();
// s is limited by limit_scale; a scale of zero or less is refused (nothing changes).
void set_scale(double s);
void scroll_by(int dx, int dy);
void align(Edges edges);
bool can_scroll(int dx, int dy);
bool can_step(Direction directions);
bool can_zoom_in();
void zoom_in();
bool can_zoom_out();
void zoom_out();
// The custom zoom factor (fit_scale under fit code 8); 0 or less is stored as 1.0.
void set_custom_zoom_factor(double factor);
// s, or the largest scale at which the page still fits the 16-bit page rectangle when s is
// larger. Applied to every scale that is set (fit, key zoom, pinch, custom zoom).
double limit_scale(double s);
