// Row 3 of the benchmark suite: a turn to a prefetched page, measured inside one process.
// The viewer's own start-up opens the book named on the command line and shows its first
// page; then, for every turn, the neighbours are loaded first (not timed) and the timed part
// is what a Next key does before the page is on the screen: turn_next, the placement of the
// new page and the full paint ending in FullUpdate. The reference is one page load of the same
// book (extraction and decode), timed the same way.
//
//   turn_bench BOOK [TURNS]      prints: turn_ms page_load_ms  (medians)
//                                then, on a second line: viewer_ms platform_ms  (medians)
// The split: every platform operation a turn calls is wrapped here (the wrappers in the
// program come before the platform library's own) and its time is counted as the platform's;
// the rest of the turn is the viewer's own work. On a reader the platform is the vendor's.
// The emulated device is configured by the environment as for the viewer (LMQ_ROOT,
// LMQ_SCREEN); the diagnostic log goes to standard error.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "controller/app_state.h"
#include "controller/show_page.h"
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

// Time spent inside platform operations; calls the platform makes to its own exported
// operations count once, in the outermost one.
// Per operation, the time of the timed turns (for the breakdown on standard error).
double g_platform_ms = 0.0;
int g_platform_depth = 0;
bool g_in_turn = false;

struct OperationTime {
    const char *name;
    double ms;
};
std::vector<OperationTime> g_operations;

struct PlatformTimer {
    const char *name;
    Clock::time_point t0;
    explicit PlatformTimer(const char *n) : name(n) {
        if (g_platform_depth++ == 0) t0 = Clock::now();
    }
    ~PlatformTimer() {
        if (--g_platform_depth != 0) return;
        const double ms = ms_since(t0);
        g_platform_ms += ms;
        if (!g_in_turn) return;
        auto it = std::find_if(g_operations.begin(), g_operations.end(),
                               [this](const OperationTime &o) { return o.name == name; });
        if (it == g_operations.end())
            g_operations.push_back({name, ms});
        else
            it->ms += ms;
    }
    PlatformTimer(const PlatformTimer &) = delete;
    PlatformTimer &operator=(const PlatformTimer &) = delete;
};

template <typename F>
F platform_function(const char *name) {
    void *f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fprintf(stderr, "turn_bench: the platform has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

} // namespace

// The platform operations of a turn, timed and passed on to the platform library.
#define LMQ_TIMED(ret, name, params, args)                                                        \
    extern "C" ret name params {                                                                  \
        static const auto real = platform_function<ret(*) params>(#name);                         \
        PlatformTimer timer(#name);                                                               \
        return real args;                                                                         \
    }
LMQ_TIMED(int, ScreenWidth, (void), ())
LMQ_TIMED(int, ScreenHeight, (void), ())
LMQ_TIMED(int, PanelHeight, (void), ())
LMQ_TIMED(void, SetPanelType, (int type), (type))
LMQ_TIMED(void, DrawPanel, (const ibitmap *icon, const char *text, const char *title, int percent),
          (icon, text, title, percent))
LMQ_TIMED(void, ClearScreen, (void), ())
LMQ_TIMED(void, FullUpdate, (void), ())
LMQ_TIMED(void, FineUpdate, (void), ())
LMQ_TIMED(void, PartialUpdate, (int x, int y, int w, int h), (x, y, w, h))
LMQ_TIMED(icanvas *, GetCanvas, (void), ())
LMQ_TIMED(void, StretchBitmap, (int x, int y, int w, int h, const ibitmap *src, int flags),
          (x, y, w, h, src, flags))
LMQ_TIMED(void, DrawLine, (int x1, int y1, int x2, int y2, int color), (x1, y1, x2, y2, color))
LMQ_TIMED(int, GetOrientation, (void), ())
LMQ_TIMED(int, GetGlobalOrientation, (void), ())
LMQ_TIMED(int, QueryGSensor, (void), ())
#undef LMQ_TIMED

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
    std::vector<double> turn_ms, load_ms, viewer_ms, platform_ms;
    for (int i = 0; i < turns; ++i) {
        if (!neighbours_ready()) prefetch_neighbours();
        prepare_neighbour_pictures(); // as show_page does once the neighbours are loaded
        g_platform_ms = 0.0;
        g_in_turn = true;
        const Clock::time_point t0 = Clock::now();
        SharedPage page = turn_next().page;
        set_page(page);
        redraw();
        const double total = ms_since(t0);
        g_in_turn = false;
        turn_ms.push_back(total);
        platform_ms.push_back(g_platform_ms);
        viewer_ms.push_back(total - g_platform_ms);
        if (!page) return 1;
    }
    for (int i = 0; i < turns; ++i) {
        const Clock::time_point t0 = Clock::now();
        const PageLoad load = load_page(i);
        load_ms.push_back(ms_since(t0));
        if (!load.page) return 1;
    }
    std::printf("%.3f %.3f\n", median(turn_ms), median(load_ms));
    std::printf("%.3f %.3f\n", median(viewer_ms), median(platform_ms));
    for (const OperationTime &o : g_operations)
        std::fprintf(stderr, "turn_bench: %s %.3f ms a turn (mean)\n", o.name, o.ms / turns);
    clear_page();
    book_destroy();
    return 0;
}
