// Split spreads. A half is copied out of the page once when it is first shown and kept while
// it is: the platform's bitmap holds its rows right after its header, so a window onto the
// page could only be had by teaching every routine that draws or measures a page about it.
#include "controller/spreads.h"

#include <cstring>

#include "platform/inkview.h"
#include "platform/log.h"
#include "settings/current_settings.h"
#include "view/page_view.h"

namespace {

enum class Half { whole, first, second };

struct SpreadState {
    SharedPage source;   // the page the halves are of
    Half half = Half::whole;
    bool shown_is_left = false;
    SharedPage shown;    // the half in the view
    bool enter_backwards = false;
};

SpreadState g_spread;

bool splits(const ibitmap &page) {
    return g_settings.split_spreads && page.width > page.height && page.height > 0 &&
           ScreenWidth() < ScreenHeight();
}

// The left half is width / 2 pixels wide, the right one the rest; on a 4-bit page the cut is
// moved to a whole byte.
int left_width(const ibitmap &page) {
    int w = page.width / 2;
    if (page.depth == 4) w &= ~1;
    return w;
}

SharedPage copy_half(const ibitmap &page, bool left) {
    const int cut = left_width(page);
    const int x0 = left ? 0 : cut;
    const int w = left ? cut : page.width - cut;
    if (w <= 0) return nullptr;
    ibitmap *half = new_ibitmap(w, page.height, page.depth);
    if (!half) {
        log_printf("split spread: no memory for a %d x %d half", w, page.height);
        return nullptr;
    }
    const size_t offset = static_cast<size_t>(x0) * static_cast<size_t>(page.depth) / 8;
    const size_t bytes = (static_cast<size_t>(w) * static_cast<size_t>(page.depth) + 7) / 8;
    for (int y = 0; y < page.height; ++y)
        std::memcpy(half->data + static_cast<size_t>(y) * half->scanline,
                    page.data + static_cast<size_t>(y) * page.scanline + offset, bytes);
    return SharedPage(half, FreeBitmap{});
}

// The first half in the reading direction is the left one, unless reading right to left.
bool shows_left(Half half) {
    const bool first = half == Half::first;
    return g_view.reading_direction == kDirLeft ? !first : first;
}

} // namespace

SharedPage spread_part(const SharedPage &page) {
    SpreadState &s = g_spread;
    const bool entering_backwards = s.enter_backwards;
    s.enter_backwards = false;
    if (!page || !splits(*page)) {
        s = SpreadState{};
        return page;
    }
    if (page != s.source || s.half == Half::whole) {
        s.source = page;
        s.half = entering_backwards ? Half::second : Half::first;
        s.shown.reset();
    }
    const bool left = shows_left(s.half);
    if (!s.shown || s.shown_is_left != left) {
        s.shown = copy_half(*page, left);
        s.shown_is_left = left;
    }
    // A half that cannot be made leaves the whole page shown.
    if (!s.shown) {
        s.half = Half::whole;
        return page;
    }
    return s.shown;
}

void enter_spread_backwards() { g_spread.enter_backwards = true; }

bool spread_forward() {
    if (g_spread.half != Half::first) return false;
    g_spread.half = Half::second;
    return true;
}

bool spread_backward() {
    if (g_spread.half != Half::second) return false;
    g_spread.half = Half::first;
    return true;
}

char spread_half_letter() {
    switch (g_spread.half) {
    case Half::first: return 'a';
    case Half::second: return 'b';
    case Half::whole: break;
    }
    return '\0';
}
