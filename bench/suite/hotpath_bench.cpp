// Rows 4 and 5 of the benchmark suite, inside one process, each figure the median of several
// runs:
//   - panel detection and margin detection on a 2000 x 3000 page decoded from PAGE (a page of
//     the sample generator): Mpixel/s of the page's pixels; margins also on a blank page of
//     the same size, where all four searches read the whole page;
//   - ModifyImage with an enabled table (brightness +32, contrast +32, gamma 1.4) on 8-bit and
//     24-bit 1600 x 2400 buffers, Mpixel/s;
//   - StretchBitmap shrinking a 1600 x 2400 page to 1072 x 1448 on the emulated screen
//     (LMQ_SCREEN sets its depth), milliseconds: with the implementation the stand-in picks,
//     then with each one this processor has (portable, ssse3, avx2) for comparison.
//
//   hotpath_bench PAGE [RUNS]     one "name value unit" line per figure
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "desktop/inkview/draw.h"
#include "image/adjustments.h"
#include "image/ibitmap.h"
#include "image/image_loader.h"
#include "platform/inkview.h"
#include "view/margins.h"
#include "view/page_view.h"
#include "view/panels.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double median_seconds(int runs, F &&work) {
    std::vector<double> t;
    work(); // warm up
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point t0 = Clock::now();
        work();
        t.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void report(const char *name, double value, const char *unit, int decimals = 1) {
    std::printf("%s %.*f %s\n", name, decimals, value, unit);
}

// A page-like buffer: shading and hard-edged strokes, the same for every run.
ibitmap *synthetic_page(int w, int h, int depth) {
    ibitmap *bm = new_ibitmap(w, h, depth);
    if (!bm) return nullptr;
    uint32_t seed = 99;
    const int bytes = depth / 8;
    for (int y = 0; y < h; ++y) {
        unsigned char *row = bm->data + static_cast<size_t>(y) * bm->scanline;
        for (int x = 0; x < w * bytes; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = static_cast<unsigned char>(((x / bytes) % 97 < 3) ? seed >> 28 : (x + y) & 255);
        }
    }
    return bm;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: hotpath_bench PAGE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    AdjustmentTable neutral;
    build_adjustment_table(neutral, 0, 0, 1.0);
    set_max_depth(8);
    BitmapPtr decoded = load_picture_file(neutral, argv[1]).bitmap;
    ibitmap *page = decoded.get();
    if (!page) {
        std::fprintf(stderr, "hotpath_bench: cannot decode %s\n", argv[1]);
        return 1;
    }
    const double mpix = page->width * static_cast<double>(page->height) / 1e6;

    std::vector<uint8_t> mask;
    std::vector<Rect16> panels;
    double t = median_seconds(runs, [&] { find_page_panels(page, 220, true, mask, panels); });
    report("panels", mpix / t, "Mpixel/s");
    std::printf("panels_found %zu\n", panels.size());

    g_view.page = SharedPage(SharedPage(), page); // the page stays this program's
    g_view.crop_margins = true;
    t = median_seconds(runs, [] { detect_margins(); });
    report("margins_content", mpix / t, "Mpixel/s");
    ibitmap *blank = new_ibitmap(page->width, page->height, 8);
    std::memset(blank->data, 255, static_cast<size_t>(blank->scanline) * blank->height);
    g_view.page = SharedPage(SharedPage(), blank);
    t = median_seconds(runs, [] { detect_margins(); });
    report("margins_blank", mpix / t, "Mpixel/s");
    g_view.page = nullptr;
    std::free(blank);

    AdjustmentTable table;
    build_adjustment_table(table, 32, 32, 1.4);
    for (int depth : {8, 24}) {
        ibitmap *bm = synthetic_page(1600, 2400, depth);
        t = median_seconds(runs, [&] { ModifyImage(table, bm); });
        report(depth == 8 ? "modify_8" : "modify_24", 1600 * 2400 / 1e6 / t, "Mpixel/s");
        std::free(bm);
    }

    const icanvas *screen = GetCanvas();
    const int depth = screen && screen->depth == 24 ? 24 : 8;
    ibitmap *src = synthetic_page(1600, 2400, depth);
    const std::string name = depth == 8 ? "stretch_8" : "stretch_24";
    t = median_seconds(runs, [&] { StretchBitmap(0, 0, 1072, 1448, src, 0); });
    report(name.c_str(), t * 1e3, "ms", 3);
    using lmqdesk::StretchVariant;
    const std::pair<StretchVariant, const char *> variants[] = {
        {StretchVariant::portable, "_portable"}, {StretchVariant::ssse3, "_ssse3"},
        {StretchVariant::avx2, "_avx2"}, {StretchVariant::avx512vbmi, "_avx512vbmi"}};
    for (const auto &[variant, suffix] : variants) {
        if (!lmqdesk::stretch_variant_available(variant)) continue;
        lmqdesk::set_stretch_variant(variant);
        t = median_seconds(runs, [&] { StretchBitmap(0, 0, 1072, 1448, src, 0); });
        report((name + suffix).c_str(), t * 1e3, "ms", 3);
    }
    lmqdesk::set_stretch_variant(StretchVariant::best);
    std::free(src);
    return 0;
}
