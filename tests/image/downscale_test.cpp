// The filtered reduction against its per-pixel definition (the weighted mean of the source
// pixels by the filter's two-dimensional weights, in floating point), and the properties the
// screen relies on: flat stays flat, equal size is a copy, stripes finer than the new pixel
// grid become grey instead of moire, and sizes it cannot serve are refused untouched.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "image/downscale.h"
#include "image/ibitmap.h"

namespace {

struct Free {
    void operator()(ibitmap *bm) const { free(bm); }
};
using Bitmap = std::unique_ptr<ibitmap, Free>;

Bitmap make(int w, int h, int depth) {
    Bitmap bm(new_ibitmap(w, h, depth));
    EXPECT_TRUE(bm);
    std::memset(bm->data, 0xA5, size_t(bm->scanline) * size_t(h));
    return bm;
}

uint8_t &byte(ibitmap &bm, int x, int y) { return bm.data[size_t(y) * bm.scanline + size_t(x)]; }

Bitmap random_picture(int w, int h, int depth, unsigned seed) {
    Bitmap bm = make(w, h, depth);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * depth / 8; ++x) byte(*bm, x, y) = uint8_t(rng() & 255);
    return bm;
}

int definition(const ibitmap &src, int dw, int dh, ScaleFilter f, int ox, int oy, int c) {
    const int ch = src.depth / 8;
    int xlo, xhi, ylo, yhi;
    filter_span(f, src.width, dw, ox, &xlo, &xhi);
    filter_span(f, src.height, dh, oy, &ylo, &yhi);
    double sum = 0, norm = 0;
    for (int y = ylo; y < yhi; ++y)
        for (int x = xlo; x < xhi; ++x) {
            const double w = filter_weight(f, src.width, dw, ox, x) *
                             filter_weight(f, src.height, dh, oy, y);
            sum += w * src.data[size_t(y) * src.scanline + size_t(x * ch + c)];
            norm += w;
        }
    return std::clamp(int(std::lround(sum / norm)), 0, 255);
}

const char *name(ScaleFilter f) {
    return f == ScaleFilter::area ? "area" : f == ScaleFilter::lanczos2 ? "lanczos2" : "lanczos3";
}

TEST(Downscale, MatchesThePerPixelDefinition) {
    struct Case {
        ScaleFilter filter;
        int depth, sw, sh, dw, dh;
    };
    const Case cases[] = {
        {ScaleFilter::area, 8, 97, 61, 64, 40},     {ScaleFilter::area, 8, 13, 9, 5, 9},
        {ScaleFilter::area, 8, 50, 50, 1, 1},       {ScaleFilter::area, 24, 41, 23, 17, 11},
        {ScaleFilter::lanczos2, 8, 97, 61, 64, 40}, {ScaleFilter::lanczos2, 24, 41, 23, 40, 7},
        {ScaleFilter::lanczos3, 8, 97, 61, 64, 40}, {ScaleFilter::lanczos3, 8, 3, 3, 2, 2},
        {ScaleFilter::lanczos3, 24, 41, 23, 17, 11}, {ScaleFilter::lanczos3, 8, 7, 200, 1, 31},
    };
    unsigned seed = 1;
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << name(k.filter) << " depth " << k.depth << " " << k.sw
                                        << "x" << k.sh << " -> " << k.dw << "x" << k.dh);
        Bitmap src = random_picture(k.sw, k.sh, k.depth, seed++);
        Bitmap dst = make(k.dw, k.dh, k.depth);
        ASSERT_EQ(downscale_into(*src, *dst, k.filter), DownscaleStatus::ok);
        int worst = 0;
        for (int y = 0; y < k.dh; ++y)
            for (int x = 0; x < k.dw; ++x)
                for (int c = 0; c < k.depth / 8; ++c) {
                    const int want = definition(*src, k.dw, k.dh, k.filter, x, y, c);
                    worst = std::max(worst, std::abs(byte(*dst, x * k.depth / 8 + c, y) - want));
                }
        EXPECT_LE(worst, 1);
    }
}

TEST(Downscale, FlatStaysFlatAndEqualSizeIsACopy) {
    for (ScaleFilter f : {ScaleFilter::area, ScaleFilter::lanczos2, ScaleFilter::lanczos3}) {
        for (int depth : {8, 24}) {
            SCOPED_TRACE(testing::Message() << name(f) << " depth " << depth);
            for (int level : {0, 1, 137, 254, 255}) {
                Bitmap src = make(45, 31, depth);
                std::memset(src->data, level, size_t(src->scanline) * 31);
                Bitmap dst = make(29, 19, depth);
                ASSERT_EQ(downscale_into(*src, *dst, f), DownscaleStatus::ok);
                for (int y = 0; y < 19; ++y)
                    for (int x = 0; x < 29 * depth / 8; ++x) ASSERT_EQ(byte(*dst, x, y), level);
            }
            Bitmap src = random_picture(23, 17, depth, 7);
            Bitmap same = make(23, 17, depth);
            ASSERT_EQ(downscale_into(*src, *same, f), DownscaleStatus::ok);
            for (int y = 0; y < 17; ++y)
                ASSERT_EQ(std::memcmp(&byte(*src, 0, y), &byte(*same, 0, y), 23 * size_t(depth) / 8), 0);
        }
    }
}

// Grey pictures are reduced several rows at a time, colour ones a row at a time: the grey
// result of a picture is exactly each channel of the colour result of the same picture in
// three channels, whether the height fills the groups of rows, falls one short or one over.
TEST(Downscale, GreyInGroupsOfRowsIsTheColourResultRowByRow) {
    struct Case {
        ScaleFilter filter;
        int sw, sh, dw, dh;
    };
    const Case cases[] = {
        {ScaleFilter::area, 150, 97, 91, 32},    {ScaleFilter::area, 150, 97, 91, 31},
        {ScaleFilter::area, 150, 97, 91, 33},    {ScaleFilter::area, 64, 300, 13, 1},
        {ScaleFilter::lanczos3, 90, 80, 60, 47}, {ScaleFilter::lanczos2, 61, 200, 7, 17},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << name(k.filter) << " " << k.sw << "x" << k.sh << " -> "
                                        << k.dw << "x" << k.dh);
        Bitmap grey = random_picture(k.sw, k.sh, 8, 3), colour = make(k.sw, k.sh, 24);
        for (int y = 0; y < k.sh; ++y)
            for (int x = 0; x < k.sw; ++x)
                for (int c = 0; c < 3; ++c) byte(*colour, 3 * x + c, y) = byte(*grey, x, y);
        Bitmap small_grey = make(k.dw, k.dh, 8), small_colour = make(k.dw, k.dh, 24);
        ASSERT_EQ(downscale_into(*grey, *small_grey, k.filter), DownscaleStatus::ok);
        ASSERT_EQ(downscale_into(*colour, *small_colour, k.filter), DownscaleStatus::ok);
        for (int y = 0; y < k.dh; ++y)
            for (int x = 0; x < k.dw; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(byte(*small_grey, x, y), byte(*small_colour, 3 * x + c, y)) << x << "," << y;
    }
}

// One-pixel black and white stripes reduced to two thirds: picking pixels gives 0 and 255
// side by side (moire); the windowed sinc removes what the new grid cannot carry.
TEST(Downscale, StripesFinerThanTheNewGridTurnGrey) {
    Bitmap src = make(300, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 300; ++x) byte(*src, x, y) = (x & 1) ? 255 : 0;
    struct Case {
        ScaleFilter filter;
        int max_swing;
    };
    for (Case k : {Case{ScaleFilter::area, 90}, Case{ScaleFilter::lanczos2, 40},
                   Case{ScaleFilter::lanczos3, 20}}) {
        SCOPED_TRACE(name(k.filter));
        Bitmap dst = make(200, 4, 8);
        ASSERT_EQ(downscale_into(*src, *dst, k.filter), DownscaleStatus::ok);
        int lo = 255, hi = 0;
        for (int x = 10; x < 190; ++x) { // away from the picture's edges
            lo = std::min<int>(lo, byte(*dst, x, 2));
            hi = std::max<int>(hi, byte(*dst, x, 2));
        }
        EXPECT_LE(hi - lo, k.max_swing);
        EXPECT_NEAR((hi + lo) / 2, 128, 10);
    }
}

// A part of the reduction (what the screen shows of a page larger than it) is exactly that
// part of the whole reduction, at the edges and inside.
TEST(Downscale, APartIsThatPartOfTheWhole) {
    struct Case {
        ScaleFilter filter;
        int depth, x, y, w, h;
    };
    const Case cases[] = {
        {ScaleFilter::area, 8, 0, 0, 10, 7},     {ScaleFilter::area, 24, 31, 22, 9, 8},
        {ScaleFilter::lanczos3, 8, 13, 5, 20, 1}, {ScaleFilter::lanczos3, 24, 0, 29, 40, 1},
        {ScaleFilter::lanczos2, 8, 39, 0, 1, 30},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << name(k.filter) << " " << k.x << "," << k.y);
        Bitmap src = random_picture(97, 61, k.depth, 11);
        Bitmap whole = make(40, 30, k.depth), part = make(k.w, k.h, k.depth);
        ASSERT_EQ(downscale_into(*src, *whole, k.filter), DownscaleStatus::ok);
        ASSERT_EQ(downscale_part_into(*src, 40, 30, k.x, k.y, *part, k.filter), DownscaleStatus::ok);
        const size_t bpp = size_t(k.depth) / 8;
        for (int y = 0; y < k.h; ++y)
            ASSERT_EQ(std::memcmp(&byte(*part, 0, y), &byte(*whole, int(k.x * bpp), k.y + y), k.w * bpp), 0);
    }
    Bitmap src = random_picture(97, 61, 8, 11), part = make(10, 10, 8);
    EXPECT_EQ(downscale_part_into(*src, 40, 30, 31, 0, *part, ScaleFilter::area), DownscaleStatus::refused);
    EXPECT_EQ(downscale_part_into(*src, 40, 30, 0, -1, *part, ScaleFilter::area), DownscaleStatus::refused);
    EXPECT_EQ(downscale_part_into(*src, 98, 30, 0, 0, *part, ScaleFilter::area), DownscaleStatus::refused);
}

TEST(Downscale, RefusesWhatItCannotServeAndLeavesTheTargetAlone) {
    struct Case {
        int sdepth, sw, sh, ddepth, dw, dh;
    };
    const Case cases[] = {
        {4, 20, 20, 4, 10, 10},  // 4-bit pictures are not filtered
        {32, 20, 20, 32, 10, 10}, {8, 20, 20, 24, 10, 10}, // depths differ
        {8, 20, 20, 8, 21, 10},  // wider than the source
        {24, 20, 20, 24, 10, 21}, // higher than the source
    };
    for (const Case &k : cases) {
        Bitmap src = make(k.sw, k.sh, k.sdepth);
        Bitmap dst = make(k.dw, k.dh, k.ddepth);
        EXPECT_EQ(downscale_into(*src, *dst, ScaleFilter::lanczos3), DownscaleStatus::refused);
        for (int i = 0; i < dst->scanline * dst->height; ++i) ASSERT_EQ(dst->data[i], 0xA5);
    }
}

TEST(Downscale, AxisWeightsAreExactAndBounded) {
    AxisWeights t;
    for (ScaleFilter f : {ScaleFilter::area, ScaleFilter::lanczos2, ScaleFilter::lanczos3}) {
        ASSERT_TRUE(make_axis_weights(1600, 1072, f, t));
        for (size_t o = 0; o < t.first.size(); ++o) {
            int sum = 0, magnitude = 0;
            for (int k = 0; k < t.taps; ++k) {
                sum += t.weights[o * size_t(t.taps) + size_t(k)];
                magnitude += std::abs(t.weights[o * size_t(t.taps) + size_t(k)]);
            }
            ASSERT_EQ(sum, kWeightOne);
            ASSERT_LE(magnitude, kMaxWeightMagnitude); // what keeps the passes' sums in range
            ASSERT_GE(t.first[o], 0);
            ASSERT_LE(t.first[o] + t.taps, 1600);
        }
        EXPECT_FALSE(make_axis_weights(10, 11, f, t));
        EXPECT_FALSE(make_axis_weights(10, 0, f, t));
        // Too many weights for one axis: refused before anything is allocated.
        EXPECT_FALSE(make_axis_weights(1 << 30, 1 << 21, f, t));
        EXPECT_TRUE(t.weights.empty());
    }
}

} // namespace
