// The rule by which a step becomes a page turn, the Next/Prev actions that read a page like
// text (along the row, then down to the start of the next row, then on to the next page), page
// turning and the offer of the next archive at the end of the last page.
#include "controller/page_steps.h"

#include "settings/current_settings.h"
#include "book/book.h"
#include "controller/app_state.h"
#include "controller/next_archive.h"
#include "controller/show_page.h"
#include "controller/spreads.h"
#include "view/page_view.h"
#include "view/stepping.h"

namespace {

// The step divisor is a power of two doubled by Back; this keeps it inside its int.
constexpr int kMaxStepDivisor = 1 << 30;

double clamp_unit(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

} // namespace

void halve_next_step() {
    if (g_app.step_divisor < kMaxStepDivisor) g_app.step_divisor *= 2;
}

void step_page(Direction d) {
    PageView &v = g_view;
    const Direction axis = (d == kDirUp || d == kDirDown) ? kDirVertical
                     : v.panel_mode                 ? d
                                                    : kDirHorizontal;
    // The divisor applies to this one step only, whatever the step turns out to do.
    const int divisor = g_app.step_divisor;
    if (divisor != 1) v.step = clamp_unit(v.step / divisor);

    if (can_step(axis)) {
        if (can_step(d)) {
            move(d);
            redraw();
        }
    } else {
        const bool backwards_panels = v.panel_mode && v.reading_direction == kDirLeft;
        switch (d) {
        case kDirUp:
            previous_page();
            break;
        case kDirDown:
            next_page();
            break;
        case kDirLeft:
            backwards_panels ? next_page() : previous_page();
            break;
        case kDirRight:
            backwards_panels ? previous_page() : next_page();
            break;
        default:
            break;
        }
    }

    if (divisor != 1) {
        v.step = clamp_unit(v.step * divisor);
        g_app.step_divisor = 1;
    }
}

void forward_action() {
    const PageView &v = g_view;
    if (!g_app.keys_step) {
        next_page();
    } else if (v.panel_mode || can_step(v.reading_direction)) {
        step_page(v.reading_direction);
    } else if (can_step(kDirDown)) {
        if (can_step(kDirHorizontal))
            align(v.reading_direction == kDirRight ? kEdgeLeft : kEdgeRight);
        step_page(kDirDown);
    } else {
        next_page();
    }
}

void backward_action() {
    const PageView &v = g_view;
    const Direction back = v.reading_direction == kDirRight ? kDirLeft : kDirRight;
    if (!g_app.keys_step) {
        previous_page();
    } else if (v.panel_mode || can_step(back)) {
        step_page(back);
    } else if (can_step(kDirUp)) {
        if (can_step(kDirHorizontal)) align(back == kDirLeft ? kEdgeRight : kEdgeLeft);
        step_page(kDirUp);
    } else {
        previous_page();
    }
}

void next_page() {
    if (spread_forward()) {
        show_current_page();
        return;
    }
    if (g_book.current < page_count() - 1) {
        show_page(settle(turn_next()));
        return;
    }
    if (g_app.infile_is_archive && g_settings.do_start_next_archive) offer_next_archive();
}

void previous_page() {
    if (spread_backward()) {
        show_current_page();
        return;
    }
    if (g_book.current > 0) {
        enter_spread_backwards();
        show_page(settle(turn_previous()));
    }
}
