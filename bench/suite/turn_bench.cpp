// Row 3 of the benchmark suite: a turn to a prefetched page, measured inside one process.
// The viewer's own start-up opens the book named on the command line and shows its first
// page; then, for every turn, the neighbours are loaded first (not timed) and the timed part
// is what a Next key does before the page is on the screen: turn_next, the placement of the
// new page and the full paint ending in FullUpdate. The reference is one page load of the same
// book (extraction and decode), timed the same way.
//
//   turn_bench BOOK [TURNS]      prints: turn_ms page_load_ms  (medians)
// The emulated device is configured by the environment as for the viewer (LMQ_ROOT,
// LMQ_SCREEN); the diagnostic log goes to standard error.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "app/event_handler.h"
#include "book/book.h"
#include "platform/inkview.h"
#include "ui/config_editor.h"
#include "ui/menus.h"
#include "view/page_view.h"
#include "view/render.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: turn_bench BOOK [TURNS]\n");
        return 2;
    }
    const int turns = argc > 2 ? std::atoi(argv[2]) : 20;
    g_app.infile = argv[1];
    create_fixed_menus();
    create_config_tables();
    book_init();
    handle_event(EVT_INIT, 0, 0);
    if (page_count() < turns + 2 || !g_view.page) {
        std::fprintf(stderr, "turn_bench: the book needs more than %d pages\n", turns + 1);
        return 1;
    }
    std::vector<double> turn_ms, load_ms;
    for (int i = 0; i < turns; ++i) {
        if (!neighbours_ready()) prefetch_neighbours();
        const Clock::time_point t0 = Clock::now();
        const ibitmap *page = turn_next();
        set_page(page);
        redraw();
        turn_ms.push_back(ms_since(t0));
        if (!page) return 1;
    }
    for (int i = 0; i < turns; ++i) {
        const Clock::time_point t0 = Clock::now();
        BitmapPtr page = load_page(i);
        load_ms.push_back(ms_since(t0));
        if (!page) return 1;
    }
    std::printf("%.3f %.3f\n", median(turn_ms), median(load_ms));
    release_page();
    book_destroy();
    return 0;
}
