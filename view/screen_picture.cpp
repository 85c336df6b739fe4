// One picture per cached page at most: making a page's picture for a new placement (a zoom,
// a scroll, a turned screen) replaces the old one. Entries are keyed by the page object and a
// fingerprint of its header and a few of its bytes, so a page block reused for another page
// after being freed is never taken for the old one even if a caller forgot to say so.
#include "view/screen_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "image/dither16.h"
#include "image/downscale.h"
#include "image/ibitmap.h"

namespace {

// The page and its two neighbours of the page cache.
constexpr size_t kMaxPictures = 3;
// The reduction: measured on a comic page against a Lanczos 3 reference (bench/README.md),
// area averaging gives SSIM 0.985 at under half the cost of the windowed sincs.
constexpr ScaleFilter kFilter = ScaleFilter::area;

struct FreePicture { // plain free: a picture block must not become the page spare
    void operator()(ibitmap *bm) const { std::free(bm); }
};

uint64_t fingerprint(const ibitmap &page) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(page.width), mix(page.height), mix(page.depth), mix(page.scanline);
    const size_t bytes = size_t(page.scanline) * size_t(page.height);
    for (size_t i = 0; i < 61 && bytes > 0; ++i) mix(page.data[(bytes - 1) * i / 60]);
    return h;
}

struct Entry {
    std::weak_ptr<const ibitmap> page; // the picture is of no use once its page is gone
    uint64_t print = 0;
    int full_w = 0, full_h = 0, part_x = 0, part_y = 0;
    bool dithered = false;
    std::unique_ptr<ibitmap, FreePicture> picture;
};

std::vector<Entry> g_entries;
long g_made = 0;

// The pictures of pages no longer held go; a new placement of page replaces its old picture.
void forget_pictures_of(const ibitmap *page) {
    std::erase_if(g_entries, [page](const Entry &e) {
        const SharedPage held = e.page.lock();
        return !held || held.get() == page;
    });
}

} // namespace

ScreenPicture screen_picture(const SharedPage &page, const Rect16 &r, const ScreenClip &clip,
                             const ScreenPictureRule &rule) {
    if (!rule.smooth || !page || (page->depth != 8 && page->depth != 24)) return {};
    // Below full size on at least one axis, and not above it on either.
    if (r.w < 1 || r.h < 1 || r.w > page->width || r.h > page->height ||
        (r.w == page->width && r.h == page->height))
        return {};
    // The part of the placed page the screen shows, in the page's scaled pixels.
    const int x0 = std::max(clip.x1, int{r.x}), x1 = std::min(clip.x2 + 1, r.x + r.w);
    const int y0 = std::max(clip.y1, int{r.y}), y1 = std::min(clip.y2 + 1, r.y + r.h);
    if (x0 >= x1 || y0 >= y1) return {};
    const int part_x = x0 - r.x, part_y = y0 - r.y;
    const bool dithered = rule.dither && rule.grey_screen && page->depth == 8;
    const uint64_t print = fingerprint(*page);

    for (Entry &e : g_entries)
        if (e.page.lock() == page && e.print == print && e.full_w == r.w && e.full_h == r.h &&
            e.part_x == part_x && e.part_y == part_y && e.picture->width == x1 - x0 &&
            e.picture->height == y1 - y0 && e.dithered == dithered)
            return {e.picture.get(), x0, y0};

    forget_pictures_of(page.get());
    std::unique_ptr<ibitmap, FreePicture> picture(new_ibitmap(x1 - x0, y1 - y0, page->depth));
    if (!picture ||
        downscale_part_into(*page, r.w, r.h, part_x, part_y, *picture, kFilter) != DownscaleStatus::ok)
        return {};
    // The pattern is anchored to the page's scaled origin, so a scroll does not move it.
    if (dithered) dither_to_16_levels(*picture, part_x, part_y);
    ++g_made;
    if (g_entries.size() >= kMaxPictures) g_entries.erase(g_entries.begin()); // the oldest
    g_entries.push_back(Entry{page, print, r.w, r.h, part_x, part_y, dithered, std::move(picture)});
    return {g_entries.back().picture.get(), x0, y0};
}

void forget_screen_pictures() { g_entries.clear(); }

int screen_pictures_kept() {
    forget_pictures_of(nullptr);
    return static_cast<int>(g_entries.size());
}

size_t screen_picture_bytes() {
    forget_pictures_of(nullptr);
    size_t n = 0;
    for (const Entry &e : g_entries)
        n += size_t(kBitmapHeaderBytes) + size_t(e.picture->scanline) * size_t(e.picture->height);
    return n;
}

long screen_pictures_made() { return g_made; }
