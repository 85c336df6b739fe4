// StretchBitmap geometry: exact copies, area averages, enlargement, clipping, every source
// depth, the colour-to-grey formula and the fast paths against a plain per-pixel definition.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "desktop/desktop_control.h"
#include "desktop/inkview/draw.h"
#include "platform/inkview.h"
#include "tests/support/test_support.h"

namespace {

using lmqdesk::ScreenPixels;

// unique_ptr skips the deleter for a null pointer, so an empty Bitmap is fine. A bitmap that is
// held is given back with std::free, so only memory from the malloc family may be put in one.
struct BitmapFree {
    void operator()(ibitmap *b) const { std::free(b); }
};
using Bitmap = std::unique_ptr<ibitmap, BitmapFree>;

Bitmap make_bitmap(int w, int h, int depth) {
    return Bitmap(lmqdesk::new_white_bitmap(w, h, depth));
}

// A grey bitmap from a row-major list of levels.
Bitmap grey8(int w, int h, const std::vector<int> &px) {
    Bitmap b = make_bitmap(w, h, 8);
    // Rows are written b->scanline bytes apart, since a row may be longer than its pixels, while
    // px is packed: in a 3x2 picture pixel (1,1) comes from px[4]. px must hold at least w * h
    // levels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->data[y * b->scanline + x] = static_cast<uint8_t>(px[y * w + x]);
    return b;
}

// A small canvas of our own, so tests see exactly the pixels StretchBitmap touches.
struct TestCanvas {
    std::vector<uint8_t> px;
    icanvas c{};
    // The fill of 200 marks pixels nothing has drawn on, so expected lists can show where drawing
    // stopped. c.addr points into px, so a copied TestCanvas would still draw into the first one's
    // buffer.
    TestCanvas(int w, int h, int depth, uint8_t fill = 200) {
        c.width = w;
        c.height = h;
        c.depth = depth;
        // Rows are rounded up to a multiple of 4 bytes: 3 grey pixels take 4 bytes, and 2 pixels
        // of 24 bits take 8 instead of 6.
        c.scanline = (w * depth / 8 + 3) & ~3;
        px.assign(static_cast<size_t>(c.scanline) * h, fill);
        c.addr = px.data();
        c.clipx1 = c.clipy1 = 0;
        // The clip bounds are inclusive, so the full canvas ends at w - 1 and h - 1.
        c.clipx2 = w - 1;
        c.clipy2 = h - 1;
    }
    int at(int x, int y, int ch = 0) const { return px[y * c.scanline + x * (c.depth / 8) + ch]; }
    // Leaves out the row padding and reads only the first byte of each pixel, so it gives the
    // whole picture for an 8-bit canvas only.
    std::vector<int> grey_rows() const {
        std::vector<int> v;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) v.push_back(at(x, y));
        return v;
    }
};

// The plain definition, one pixel at a time: each axis maps a destination index to weighted
// source indices (equal: itself; shrinking: the box of source pixels it covers, equal weights
// summing to 65536; enlarging: the two neighbours of the pixel centre, 8 fraction bits), and
// the pixel is the rounded weighted sum of the grey levels.
struct Tap {
    int index;
    uint64_t weight;
};
// d is the destination index, n the destination size and m the source size. In each branch the
// weights add up to exactly 65536, which plain_stretch relies on when it shifts the sum down.
std::vector<Tap> taps(long long d, long long n, long long m) {
    if (n == m) return {{static_cast<int>(d), 65536}};
    if (n < m) {
        // One box ends where the next begins, so no source pixel is lost or counted twice. From 5
        // to 2, index 0 covers pixels 0 and 1, and index 1 covers 2, 3 and 4. As n < m, cnt is at
        // least 1.
        long long s0 = d * m / n, s1 = (d + 1) * m / n, cnt = s1 - s0;
        std::vector<Tap> t;
        // The remainder of the division goes to the first pixels, one unit each: for cnt 3 the
        // weights are 21846, 21845 and 21845.
        for (long long i = 0; i < cnt; ++i)
            t.push_back({static_cast<int>(s0 + i), static_cast<uint64_t>(65536 / cnt + (i < 65536 % cnt ? 1 : 0))});
        return t;
    }
    // This is ((d + 1/2) * m / n - 1/2) * 256 kept in whole numbers. From 2 to 4, d = 1 gives num
    // = 512 and s = 64, a quarter of the way from pixel 0 to pixel 1, so the weights are 192 * 256
    // and 64 * 256.
    long long num = ((2 * d + 1) * m - n) * 256;
    long long s = num <= 0 ? 0 : num / (2 * n);
    long long i = s >> 8, f = s & 255;
    // At or past the last pixel there is no right-hand neighbour, so that pixel takes the full
    // weight. A source one pixel wide always ends here when enlarged.
    if (i >= m - 1) return {{static_cast<int>(m - 1), 65536}};
    return {{static_cast<int>(i), static_cast<uint64_t>((256 - f) * 256)},
            {static_cast<int>(i + 1), static_cast<uint64_t>(f * 256)}};
}
// Only the low byte of the depth selects the layout. A 4-bit level is multiplied by 17 so that 15
// becomes 255. Colour pixels are stored blue first, while grey_of takes red first, hence the
// falling indices.
int source_grey(const ibitmap *b, int x, int y) {
    const uint8_t *row = b->data + y * b->scanline;
    switch (b->depth & 0xff) {
    case 4: return ((x & 1) ? (row[x / 2] & 15) : (row[x / 2] >> 4)) * 17;
    case 8: return row[x];
    case 24: return lmqdesk::grey_of(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: return lmqdesk::grey_of(row[4 * x + 3], row[4 * x + 2], row[4 * x + 1]);
    }
}
// Works for 8-bit canvases only, as it writes one byte per pixel. Clipping drops destination
// pixels but leaves dx and dy alone, so a partly hidden picture keeps its scale.
void plain_stretch(TestCanvas &tc, int x, int y, int w, int h, const ibitmap *b) {
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            int cx = x + dx, cy = y + dy;
            if (cx < tc.c.clipx1 || cx > tc.c.clipx2 || cy < tc.c.clipy1 || cy > tc.c.clipy2) continue;
            uint64_t sum = 0;
            // The two axis weights multiply to a total of 2^32, so even an all-white area sums to
            // 255 * 2^32 and fits in 64 bits. Rounding happens once, by adding half of 2^32 before
            // the shift; rounding after each axis could give another level.
            for (Tap ty : taps(dy, h, b->height))
                for (Tap tx : taps(dx, w, b->width))
                    sum += ty.weight * tx.weight * static_cast<uint64_t>(source_grey(b, tx.index, ty.index));
            tc.px[cy * tc.c.scanline + cx] = static_cast<uint8_t>((sum + (uint64_t{1} << 31)) >> 32);
        }
}

TEST(Stretch, EqualSizeCopiesEveryPixelExactly) {
    Bitmap b = grey8(3, 2, {0, 17, 255, 128, 1, 254});
    TestCanvas tc(3, 2, 8);
    lmqdesk::stretch_bitmap(tc.c, 0, 0, 3, 2, b.get());
    EXPECT_EQ(tc.grey_rows(), (std::vector<int>{0, 17, 255, 128, 1, 254}));
}

TEST(Stretch, ShrinkAveragesTheCoveredArea) {
    // 4x2 to 2x1: each output pixel averages a 2x2 block.
    Bitmap b = grey8(4, 2, {0, 100, 200, 200, 50, 50, 0, 100});
    TestCanvas tc(2, 1, 8);
    lmqdesk::stretch_bitmap(tc.c, 0, 0, 2, 1, b.get());
    // The left block is (0 + 100 + 50 + 50) / 4 = 50, the right one (200 + 200 + 0 + 100) / 4 =
    // 125.
    EXPECT_EQ(tc.grey_rows(), (std::vector<int>{50, 125}));
    // 3 to 1: (10 + 20 + 61) / 3 = 30.33 -> 30
    Bitmap c3 = grey8(3, 1, {10, 20, 61});
    TestCanvas t1(1, 1, 8);
    lmqdesk::stretch_bitmap(t1.c, 0, 0, 1, 1, c3.get());
    EXPECT_EQ(t1.at(0, 0), 30);
}

TEST(Stretch, EnlargeInterpolatesBetweenNeighbours) {
    // 2 to 4: centres at -0.25, 0.25, 0.75, 1.25 -> 0, 64, 191, 255 (edges held).
    Bitmap b = grey8(2, 1, {0, 255});
    TestCanvas tc(4, 1, 8);
    lmqdesk::stretch_bitmap(tc.c, 0, 0, 4, 1, b.get());
    // The inner values are 63.75 and 191.25 before rounding.
    EXPECT_EQ(tc.grey_rows(), (std::vector<int>{0, 64, 191, 255}));
}

TEST(Stretch, ClipsAtEveryEdgeAndAllowsNegativePositions) {
    Bitmap b = grey8(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    struct Case {
        int x, y;
        std::vector<int> expect; // 4x4 canvas, 200 untouched
    } cases[] = {
        {-1, -1, {5, 6, 200, 200, 8, 9, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
        {2, 2, {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 1, 2, 200, 200, 4, 5}},
        {-2, 1, {200, 200, 200, 200, 3, 200, 200, 200, 6, 200, 200, 200, 9, 200, 200, 200}},
        {1, -2, {200, 7, 8, 9, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200}},
        {4, 0, std::vector<int>(16, 200)},
        {-3, 0, std::vector<int>(16, 200)},
    };
    // At (-1,-1) the canvas corner shows source pixel (1,1), level 5. The last two cases lie just
    // past the right and left edges, where not even one column may appear.
    for (const Case &k : cases) {
        TestCanvas tc(4, 4, 8);
        lmqdesk::stretch_bitmap(tc.c, k.x, k.y, 3, 3, b.get());
        EXPECT_EQ(tc.grey_rows(), k.expect) << "at " << k.x << "," << k.y;
    }
    // The canvas's clip rectangle bounds drawing too.
    TestCanvas tc(4, 4, 8);
    // With inclusive bounds this leaves two pixels, (1,1) and (2,1), which take levels 5 and 6
    // from the same places in the picture.
    tc.c.clipx1 = 1;
    tc.c.clipy1 = 1;
    tc.c.clipx2 = 2;
    tc.c.clipy2 = 1;
    lmqdesk::stretch_bitmap(tc.c, 0, 0, 3, 3, b.get());
    EXPECT_EQ(tc.grey_rows(), (std::vector<int>{200, 200, 200, 200, 200, 5, 6, 200, 200, 200, 200,
                                                200, 200, 200, 200, 200}));
}

TEST(Stretch, EverySourceDepthOnGreyAndColourScreens) {
    // One pixel per depth: 4-bit nibble 5 (high nibble first), 8-bit 77, 24-bit B,G,R = 10,20,200,
    // 32-bit with byte 0 skipped then 10,20,200.
    Bitmap b4 = make_bitmap(2, 1, 4);
    // The high nibble 5 is the left pixel and gives 5 * 17 = 85; the low nibble 10 gives 170.
    b4->data[0] = 0x5a;
    Bitmap b8 = make_bitmap(1, 1, 8);
    b8->data[0] = 77;
    Bitmap b24 = make_bitmap(1, 1, 24);
    b24->data[0] = 10, b24->data[1] = 20, b24->data[2] = 200;
    Bitmap b32 = make_bitmap(1, 1, 32);
    b32->data[0] = 99, b32->data[1] = 10, b32->data[2] = 20, b32->data[3] = 200;
    // The three factors add up to 1024, so white stays 255, and 512 rounds to nearest: 74902 /
    // 1024 is 73.1.
    const int colour_grey = (306 * 200 + 601 * 20 + 117 * 10 + 512) >> 10; // 73
    ASSERT_EQ(colour_grey, 73);
    struct Case {
        const ibitmap *b;
        int w;
        std::vector<int> grey;      // on an 8-bit screen
        std::vector<int> bgr;       // on a 24-bit screen, first pixel
    } cases[] = {
        {b4.get(), 2, {85, 170}, {85, 85, 85}},
        {b8.get(), 1, {77}, {77, 77, 77}},
        {b24.get(), 1, {73}, {10, 20, 200}},
        {b32.get(), 1, {73}, {10, 20, 200}},
    };
    for (const Case &k : cases) {
        TestCanvas grey(k.w, 1, 8);
        lmqdesk::stretch_bitmap(grey.c, 0, 0, k.w, 1, k.b);
        EXPECT_EQ(grey.grey_rows(), k.grey) << "depth " << k.b->depth;
        // A grey source repeats its level in all three bytes, while a colour source keeps its own
        // bytes in blue, green, red order.
        TestCanvas colour(k.w, 1, 24);
        lmqdesk::stretch_bitmap(colour.c, 0, 0, k.w, 1, k.b);
        EXPECT_EQ((std::vector<int>{colour.at(0, 0, 0), colour.at(0, 0, 1), colour.at(0, 0, 2)}), k.bgr)
            << "depth " << k.b->depth;
    }
}

TEST(Stretch, FastPathsGiveThePlainDefinition) {
    // Pseudo-random pictures of every depth, drawn at sizes that shrink, enlarge, mix both and
    // keep the size, at positions partly off the canvas.
    unsigned seed = 12345;
    // The fixed seed gives the same pictures in every run. Unsigned arithmetic wraps by
    // definition, and the upper 16 bits are used because the low bits of such a generator repeat
    // quickly.
    auto rnd = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const int depths[] = {4, 8, 24, 32};
    struct Size {
        int bw, bh, w, h, x, y;
    } sizes[] = {{37, 23, 37, 23, -5, 3}, {37, 23, 11, 7, 2, -1}, {13, 9, 40, 31, -7, -4},
                 {50, 6, 17, 29, 0, 0},   {5, 44, 31, 9, 9, 12},  {1, 1, 9, 9, 1, 1},
                 {64, 64, 1, 1, 3, 3}};
    for (int depth : depths)
        for (const Size &s : sizes) {
            Bitmap b = make_bitmap(s.bw, s.bh, depth);
            // The padding at the row ends is filled with noise too, so a path that read past the
            // width would give a different result.
            for (int i = 0; i < b->scanline * b->height; ++i) b->data[i] = static_cast<uint8_t>(rnd());
            TestCanvas fast(30, 25, 8), plain(30, 25, 8);
            // Both canvases start with the same fill, so the comparison also catches pixels drawn
            // outside the clip or left out inside it.
            lmqdesk::stretch_bitmap(fast.c, s.x, s.y, s.w, s.h, b.get());
            plain_stretch(plain, s.x, s.y, s.w, s.h, b.get());
            ASSERT_EQ(fast.grey_rows(), plain.grey_rows())
                << "depth " << depth << " " << s.bw << "x" << s.bh << " to " << s.w << "x" << s.h;
        }
}

// The source is black and the canvas 200, so a single drawn pixel from any of these calls would
// show in the one check at the end.
TEST(Stretch, OddBuffersDrawNothing) {
    TestCanvas tc(2, 2, 8);
    Bitmap b = grey8(2, 2, {0, 0, 0, 0});
    lmqdesk::stretch_bitmap(tc.c, 0, 0, 2, 2, nullptr);
    lmqdesk::stretch_bitmap(tc.c, 0, 0, 0, 2, b.get());
    lmqdesk::stretch_bitmap(tc.c, 0, 0, 2, -1, b.get());
    lmqdesk::stretch_bitmap(tc.c, 0, 0, 2, 2, PANELICON_LOAD);
    b->scanline = 1; // shorter than its width
    lmqdesk::stretch_bitmap(tc.c, 0, 0, 2, 2, b.get());
    // The row length is valid again here, so the depth of 16 is the only thing left to refuse.
    b->scanline = 4;
    b->depth = 16;
    lmqdesk::stretch_bitmap(tc.c, 0, 0, 2, 2, b.get());
    EXPECT_EQ(tc.grey_rows(), (std::vector<int>{200, 200, 200, 200}));
}

TEST(Screen, OrientationSwapsWidthAndHeightAndClearIsWhite) {
    lmqtest::use_fresh_device_root();
    setenv("LMQ_SCREEN", "600x800", 1);
    lmqdesk::reset_device();
    // Indexed by orientation: 0 and 3 are upright, 1 and 2 lie on their side.
    const int expect[4][2] = {{600, 800}, {800, 600}, {800, 600}, {600, 800}};
    // 0 comes last so that the rejected value below has a known orientation to leave in place, and
    // so that the line drawn later spans the full 600 pixels.
    for (int o : {1, 2, 3, 0}) {
        SetOrientation(o);
        EXPECT_EQ(GetOrientation(), o);
        EXPECT_EQ(ScreenWidth(), expect[o][0]);
        EXPECT_EQ(ScreenHeight(), expect[o][1]);
        icanvas *c = GetCanvas();
        EXPECT_EQ(c->width, expect[o][0]);
        EXPECT_EQ(c->clipx2, expect[o][0] - 1);
        EXPECT_EQ(c->clipy2, expect[o][1] - 1);
    }
    SetOrientation(7); // not an orientation: nothing changes
    EXPECT_EQ(GetOrientation(), 0);
    // Puts black pixels on the canvas first; without them the check for white could pass even if
    // ClearScreen did nothing.
    DrawLine(0, 0, 599, 0, 0);
    ClearScreen();
    ScreenPixels px = lmqdesk::screen_pixels(false);
    ASSERT_EQ(px.bytes.size(), 600u * 800u);
    EXPECT_EQ(std::count(px.bytes.begin(), px.bytes.end(), 255), 600 * 800);
    // The environment belongs to the whole process, so the variable would otherwise carry over
    // into later tests.
    unsetenv("LMQ_SCREEN");
}

TEST(Screen, ColourScreenAndScreenshotBytes) {
    std::string root = lmqtest::use_fresh_device_root();
    setenv("LMQ_SCREEN", "4x3x24", 1);
    lmqdesk::reset_device();
    Bitmap b = make_bitmap(1, 1, 24);
    b->data[0] = 1, b->data[1] = 2, b->data[2] = 3; // blue 1, green 2, red 3
    StretchBitmap(1, 1, 1, 1, b.get(), 0);
    ScreenPixels px = lmqdesk::screen_pixels(false);
    EXPECT_EQ(px.depth, 24);
    // Pixel (1,1) on a screen 4 wide is the sixth, so its three bytes start at 15. The same offset
    // serves the PPM data after its header.
    size_t at = (1 * 4 + 1) * 3;
    EXPECT_EQ((std::vector<int>{px.bytes[at], px.bytes[at + 1], px.bytes[at + 2]}),
              (std::vector<int>{3, 2, 1})); // red, green, blue
    ASSERT_TRUE(lmqdesk::save_screenshot(root + "/s.ppm"));
    std::string ppm = lmqtest::read_file(root + "/s.ppm");
    std::string header = "P6\n4 3\n255\n";
    // 4 * 3 pixels of 3 bytes each make 36.
    ASSERT_EQ(ppm.size(), header.size() + 36);
    EXPECT_EQ(ppm.substr(0, header.size()), header);
    EXPECT_EQ(ppm.substr(header.size() + at, 3), std::string("\x03\x02\x01", 3));
    ASSERT_TRUE(lmqdesk::save_screenshot(root + "/s.pgm"));
    std::string pgm = lmqtest::read_file(root + "/s.pgm");
    // The PGM has one byte per pixel, so the same pixel is at offset 5. Its grey level is 2749 >>
    // 10 = 2.
    EXPECT_EQ(static_cast<uint8_t>(pgm[std::string("P5\n4 3\n255\n").size() + 5]),
              (306 * 3 + 601 * 2 + 117 * 1 + 512) >> 10);
    EXPECT_FALSE(lmqdesk::save_screenshot(root + "/s.gif"));
    unsetenv("LMQ_SCREEN");
}

// A 16-level panel: the viewer still draws into an 8-bit canvas (and reads it back as drawn),
// but what the screen shows of each pixel, windows and screenshots alike, is its top four bits.
TEST(Screen, SixteenLevelScreenShowsTheTopFourBitsOfEachPixel) {
    std::string root = lmqtest::use_fresh_device_root();
    setenv("LMQ_SCREEN", "6x1x4", 1);
    lmqdesk::reset_device();
    EXPECT_EQ(ScreenWidth(), 6);
    EXPECT_EQ(GetCanvas()->depth, 8);
    Bitmap b = make_bitmap(6, 1, 8);
    const uint8_t drawn[6] = {0, 15, 16, 136, 239, 255};
    std::memcpy(b->data, drawn, 6);
    StretchBitmap(0, 0, 6, 1, b.get(), 0);
    EXPECT_EQ(GetCanvas()->addr[3], 136);
    ScreenPixels px = lmqdesk::screen_pixels(true);
    // Each level becomes (v >> 4) * 17, so 15 falls to 0, 16 rises to 17 and 239 becomes 238,
    // while black and white stay as they are.
    EXPECT_EQ(std::vector<int>(px.bytes.begin(), px.bytes.end()),
              (std::vector<int>{0, 0, 17, 136, 238, 255}));
    ASSERT_TRUE(lmqdesk::save_screenshot(root + "/s.pgm"));
    const std::string pgm = lmqtest::read_file(root + "/s.pgm");
    EXPECT_EQ(static_cast<uint8_t>(pgm[std::string("P5\n6 1\n255\n").size() + 4]), 238);
    unsetenv("LMQ_SCREEN");
    // Resetting after the variable is gone keeps the 16-level screen from staying in place for the
    // next test.
    lmqdesk::reset_device();
}

} // namespace
