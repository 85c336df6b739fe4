// The shrink-by-at-most-two path of StretchBitmap (every page fit from a larger page lands
// there) against the plain per-pixel definition, on grey and colour canvases, every source
// depth, odd ratios and clipped positions, and at the size of a real page fit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "desktop/inkview/draw.h"
#include "platform/inkview.h"

namespace {

struct BitmapFree {
    void operator()(ibitmap *b) const { std::free(b); }
};
using Bitmap = std::unique_ptr<ibitmap, BitmapFree>;

struct TestCanvas {
    std::vector<uint8_t> px;
    icanvas c{};
    TestCanvas(int w, int h, int depth) {
        c.width = w;
        c.height = h;
        c.depth = depth;
        c.scanline = (w * depth / 8 + 3) & ~3;
        px.assign(static_cast<size_t>(c.scanline) * h, 200);
        c.addr = px.data();
        c.clipx2 = w - 1;
        c.clipy2 = h - 1;
    }
};

// Plain definition: a shrinking axis gives each destination index the box of source indices
// [d m / n, (d + 1) m / n) with equal weights summing to 65536 (the remainder to the first
// taps); an equal axis the index itself; enlarging interpolates between two neighbours. The
// pixel is the weighted sum of the source components rounded at 2^31 and shifted by 32.
struct Tap {
    int64_t index;
    uint64_t weight;
};
std::vector<Tap> taps(int64_t d, int64_t n, int64_t m) {
    if (n == m) return {{d, 65536}};
    if (n < m) {
        const int64_t s0 = d * m / n, cnt = (d + 1) * m / n - s0;
        std::vector<Tap> t;
        for (int64_t i = 0; i < cnt; ++i)
            t.push_back({s0 + i, static_cast<uint64_t>(65536 / cnt + (i < 65536 % cnt ? 1 : 0))});
        return t;
    }
    const int64_t num = ((2 * d + 1) * m - n) * 256;
    const int64_t s = num <= 0 ? 0 : num / (2 * n), i = s >> 8, f = s & 255;
    if (i >= m - 1) return {{m - 1, 65536}};
    return {{i, static_cast<uint64_t>((256 - f) * 256)}, {i + 1, static_cast<uint64_t>(f * 256)}};
}

// Component ch (blue, green, red) of a source pixel, or its grey level when grey is set.
int source_value(const ibitmap *b, int64_t x, int64_t y, bool grey, int ch) {
    const uint8_t *row = b->data + y * b->scanline;
    int blue, green, red;
    switch (b->depth) {
    case 4:
        blue = green = red = ((x & 1) ? (row[x / 2] & 15) : (row[x / 2] >> 4)) * 17;
        break;
    case 8:
        blue = green = red = row[x];
        break;
    case 24:
        blue = row[3 * x], green = row[3 * x + 1], red = row[3 * x + 2];
        break;
    default:
        blue = row[4 * x + 1], green = row[4 * x + 2], red = row[4 * x + 3];
        break;
    }
    if (grey) return lmqdesk::grey_of(red, green, blue);
    return ch == 0 ? blue : ch == 1 ? green : red;
}

void plain_stretch(TestCanvas &tc, int x, int y, int w, int h, const ibitmap *b) {
    const int channels = tc.c.depth / 8;
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            const int cx = x + dx, cy = y + dy;
            if (cx < tc.c.clipx1 || cx > tc.c.clipx2 || cy < tc.c.clipy1 || cy > tc.c.clipy2) continue;
            for (int ch = 0; ch < channels; ++ch) {
                uint64_t sum = 0;
                for (Tap ty : taps(dy, h, b->height))
                    for (Tap tx : taps(dx, w, b->width))
                        sum += ty.weight * tx.weight *
                               static_cast<uint64_t>(source_value(b, tx.index, ty.index, channels == 1, ch));
                tc.px[static_cast<size_t>(cy) * tc.c.scanline + static_cast<size_t>(cx) * channels + ch] =
                    static_cast<uint8_t>((sum + (uint64_t{1} << 31)) >> 32);
            }
        }
}

Bitmap random_bitmap(int w, int h, int depth, unsigned &seed) {
    Bitmap b(lmqdesk::new_white_bitmap(w, h, depth));
    for (size_t i = 0; i < static_cast<size_t>(b->scanline) * b->height; ++i) {
        seed = seed * 1103515245u + 12345u;
        b->data[i] = static_cast<uint8_t>(seed >> 16);
    }
    return b;
}

TEST(StretchShrink, AtMostHalfSizeGivesThePlainDefinition) {
    unsigned seed = 777;
    struct Size {
        int bw, bh, w, h, x, y;
    } sizes[] = {
        {40, 30, 20, 15, 0, 0},   // exactly half: every pixel a 2 x 2 box
        {41, 31, 21, 16, -3, 2},  // just above half, odd sizes
        {37, 23, 25, 16, 4, -5},  // about two thirds (a page fit), clipped top and right
        {37, 23, 36, 22, -1, -1}, // one less on each axis
        {37, 23, 37, 14, 2, 3},   // equal width, shrunk height
        {37, 23, 19, 23, 5, 1},   // shrunk width, equal height
        {60, 40, 31, 27, -20, -9},// mostly off the canvas
    };
    for (int depth : {4, 8, 24, 32})
        for (int canvas_depth : {8, 24})
            for (const Size &s : sizes) {
                Bitmap b = random_bitmap(s.bw, s.bh, depth, seed);
                TestCanvas fast(30, 20, canvas_depth), plain(30, 20, canvas_depth);
                lmqdesk::stretch_bitmap(fast.c, s.x, s.y, s.w, s.h, b.get());
                plain_stretch(plain, s.x, s.y, s.w, s.h, b.get());
                ASSERT_EQ(fast.px, plain.px) << "depth " << depth << " on " << canvas_depth << ": "
                                             << s.bw << "x" << s.bh << " to " << s.w << "x" << s.h;
            }
}

TEST(StretchShrink, ClipRectangleBoundsTheShrink) {
    unsigned seed = 99;
    Bitmap b = random_bitmap(45, 33, 8, seed);
    TestCanvas fast(30, 20, 8), plain(30, 20, 8);
    for (TestCanvas *tc : {&fast, &plain}) {
        tc->c.clipx1 = 3, tc->c.clipy1 = 4, tc->c.clipx2 = 17, tc->c.clipy2 = 11;
    }
    lmqdesk::stretch_bitmap(fast.c, 1, 2, 29, 19, b.get());
    plain_stretch(plain, 1, 2, 29, 19, b.get());
    EXPECT_EQ(fast.px, plain.px);
}

TEST(StretchShrink, PageFitOfARealPageSize) {
    // 1600 x 2400 onto 1072 x 1448 at a fit of 0.6: rows compared on a band of the result.
    unsigned seed = 4242;
    Bitmap b = random_bitmap(1600, 2400, 8, seed);
    TestCanvas fast(1072, 40, 8), plain(1072, 40, 8);
    lmqdesk::stretch_bitmap(fast.c, 56, -700, 960, 1440, b.get());
    plain_stretch(plain, 56, -700, 960, 1440, b.get());
    EXPECT_EQ(fast.px, plain.px);
}

} // namespace
