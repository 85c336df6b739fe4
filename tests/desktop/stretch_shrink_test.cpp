// The shrink-by-at-most-two path of StretchBitmap (every page fit from a larger page lands
// there) against the plain per-pixel definition, on grey and colour canvases, every source
// depth, odd ratios and clipped positions, and at the size of a real page fit; each of its
// implementations (portable and vector) that this processor has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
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

using lmqdesk::StretchVariant;

// Every implementation of the shrink this processor has, the portable one first; the default
// choice is put back at the end of each test that changes it.
std::vector<StretchVariant> variants() {
    std::vector<StretchVariant> v;
    for (StretchVariant k : {StretchVariant::portable, StretchVariant::ssse3, StretchVariant::avx2,
                             StretchVariant::avx512vbmi})
        if (lmqdesk::stretch_variant_available(k)) v.push_back(k);
    return v;
}

const char *variant_name(StretchVariant v) {
    switch (v) {
    case StretchVariant::portable:
        return "portable";
    case StretchVariant::ssse3:
        return "ssse3";
    case StretchVariant::avx2:
        return "avx2";
    case StretchVariant::avx512vbmi:
        return "avx512vbmi";
    default:
        return "best";
    }
}

struct DefaultVariant {
    ~DefaultVariant() { lmqdesk::set_stretch_variant(StretchVariant::best); }
};

TEST(StretchShrink, VariantChoice) {
    DefaultVariant restore;
    EXPECT_NE(lmqdesk::stretch_variant(), StretchVariant::best);
    for (StretchVariant v : {StretchVariant::portable, StretchVariant::ssse3, StretchVariant::avx2,
                             StretchVariant::avx512vbmi}) {
        lmqdesk::set_stretch_variant(v);
        EXPECT_EQ(lmqdesk::stretch_variant(),
                  lmqdesk::stretch_variant_available(v) ? v : StretchVariant::portable)
            << variant_name(v);
    }
    ASSERT_TRUE(lmqdesk::stretch_variant_available(StretchVariant::portable));
#if defined(__x86_64__)
    // Every x86-64 processor this runs on in practice has SSSE3; a build that lost the vector
    // kernels would otherwise go unnoticed.
    EXPECT_TRUE(lmqdesk::stretch_variant_available(StretchVariant::ssse3));
#endif
}

// Wider pages than the cases below, so that the vector kernels run many chunks and reach their
// ends: widths that are no multiple of 8 or 16, factors of exactly one half and just below one,
// a single source row per destination row (equal heights), equal widths, destinations cut by
// every canvas edge and by a clip rectangle, on grey and colour canvases.
TEST(StretchShrink, EveryVariantGivesThePlainDefinition) {
    DefaultVariant restore;
    struct Case {
        int bw, bh, w, h, x, y;
        bool clip;
    } cases[] = {
        {200, 24, 100, 12, 0, 0, false},   // exactly half
        {201, 25, 101, 13, -3, 2, false},  // just above half, odd
        {199, 21, 198, 20, 1, 1, false},   // just below one
        {173, 29, 117, 20, 5, -4, false},  // a page fit's ratio, odd width
        {160, 17, 97, 17, -7, 3, false},   // equal heights: one source row per row
        {150, 37, 150, 20, 0, 0, false},   // equal widths
        {97, 33, 53, 17, 90, 0, false},    // cut by the right edge
        {33, 9, 17, 5, 0, 0, false},       // narrower than two chunks
        {15, 7, 9, 4, 3, 3, false},        // narrower than one chunk
        {260, 40, 131, 27, -40, -9, true}, // cut by a clip rectangle on every side
    };
    unsigned seed = 2024;
    for (StretchVariant v : variants()) {
        lmqdesk::set_stretch_variant(v);
        for (int depth : {8, 24, 4, 32})
            for (int canvas_depth : {8, 24})
                for (const Case &k : cases) {
                    Bitmap b = random_bitmap(k.bw, k.bh, depth, seed);
                    TestCanvas fast(120, 30, canvas_depth), plain(120, 30, canvas_depth);
                    if (k.clip)
                        for (TestCanvas *tc : {&fast, &plain})
                            tc->c.clipx1 = 7, tc->c.clipy1 = 3, tc->c.clipx2 = 101, tc->c.clipy2 = 25;
                    lmqdesk::stretch_bitmap(fast.c, k.x, k.y, k.w, k.h, b.get());
                    plain_stretch(plain, k.x, k.y, k.w, k.h, b.get());
                    ASSERT_EQ(fast.px, plain.px)
                        << variant_name(v) << ": depth " << depth << " on " << canvas_depth << ": "
                        << k.bw << "x" << k.bh << " to " << k.w << "x" << k.h << " at " << k.x
                        << "," << k.y;
                }
    }
}

// Many random geometries per variant, against the portable implementation (itself held to
// the plain definition above): ratios over the whole range (1/2 to 1) and random positions.
TEST(StretchShrink, VariantsAgreeOnRandomGeometries) {
    DefaultVariant restore;
    unsigned seed = 31337;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    for (int round = 0; round < 150; ++round) {
        const int bw = 2 + next(400), bh = 2 + next(40);
        const int w = (bw + 1) / 2 + next(bw / 2 + 1), h = (bh + 1) / 2 + next(bh / 2 + 1);
        const int x = next(80) - 40, y = next(20) - 10, depth = round % 2 ? 24 : 8;
        const int canvas_depth = round % 3 ? 8 : 24;
        Bitmap b = random_bitmap(bw, bh, depth, seed);
        lmqdesk::set_stretch_variant(StretchVariant::portable);
        TestCanvas reference(300, 30, canvas_depth);
        lmqdesk::stretch_bitmap(reference.c, x, y, w, h, b.get());
        for (StretchVariant v : variants()) {
            lmqdesk::set_stretch_variant(v);
            TestCanvas tc(300, 30, canvas_depth);
            lmqdesk::stretch_bitmap(tc.c, x, y, w, h, b.get());
            ASSERT_EQ(tc.px, reference.px) << variant_name(v) << ": depth " << depth << " on "
                                           << canvas_depth << ": " << bw << "x" << bh << " to "
                                           << w << "x" << h << " at " << x << "," << y;
        }
    }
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
    DefaultVariant restore;
    unsigned seed = 4242;
    for (int canvas_depth : {8, 24}) {
        Bitmap b = random_bitmap(1600, 2400, canvas_depth, seed);
        TestCanvas plain(1072, 40, canvas_depth);
        plain_stretch(plain, 56, -700, 960, 1440, b.get());
        for (StretchVariant v : variants()) {
            lmqdesk::set_stretch_variant(v);
            TestCanvas fast(1072, 40, canvas_depth);
            lmqdesk::stretch_bitmap(fast.c, 56, -700, 960, 1440, b.get());
            EXPECT_EQ(fast.px, plain.px) << variant_name(v) << " on " << canvas_depth;
        }
    }
}

} // namespace
