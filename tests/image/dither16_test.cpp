// Dithering to the panel's 16 levels: the row loop against the per-pixel definition for every
// value at every place of the pattern, what a flat area becomes, and that a smooth gradient
// shows no band wider than 8 pixels once the eye averages the pattern away.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "image/dither16.h"
#include "image/ibitmap.h"

namespace {

struct Free {
    void operator()(ibitmap *bm) const { free(bm); }
};
using Bitmap = std::unique_ptr<ibitmap, Free>;

uint8_t &byte(ibitmap &bm, int x, int y) { return bm.data[size_t(y) * bm.scanline + size_t(x)]; }

TEST(Dither16, RowLoopMatchesThePerPixelDefinition) {
    // Every value at all eight columns and rows of the pattern; an odd width for the tail.
    const int w = 256 * 8 + 5, h = 8;
    Bitmap bm(new_ibitmap(w, h, 8));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) byte(*bm, x, y) = uint8_t((x >> 3) & 255);
    ASSERT_TRUE(dither_to_16_levels(*bm));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = (x >> 3) & 255;
            ASSERT_EQ(byte(*bm, x, y), dithered_level(v, x, y) * 17) << "v " << v << " at " << x << "," << y;
        }
}

// A flat grey becomes the two levels around it only; a level passes through unchanged; the
// mean of every 8 x 8 pattern cell stays within a quarter grey value of the input, and grows
// with it (each of the 17 values between two levels has a pattern of its own).
TEST(Dither16, FlatAreasBecomeAnEvenPatternOfTheTwoNearestLevels) {
    int previous_sum = -1;
    for (int v = 0; v < 256; ++v) {
        SCOPED_TRACE(v);
        Bitmap bm(new_ibitmap(16, 16, 8));
        std::memset(bm->data, v, size_t(bm->scanline) * 16);
        ASSERT_TRUE(dither_to_16_levels(*bm));
        const int n = v / 17;
        for (int cy = 0; cy < 16; cy += 8)
            for (int cx = 0; cx < 16; cx += 8) {
                int sum = 0;
                for (int y = cy; y < cy + 8; ++y)
                    for (int x = cx; x < cx + 8; ++x) {
                        const int out = byte(*bm, x, y);
                        if (v % 17 == 0) {
                            ASSERT_EQ(out, v);
                        }
                        ASSERT_TRUE(out == 17 * n || out == 17 * (n + 1));
                        sum += out;
                    }
                EXPECT_NEAR(sum / 64.0, v, 0.25);
                if (cx == 0 && cy == 0) {
                    EXPECT_GT(sum, previous_sum);
                    previous_sum = sum;
                }
            }
    }
}

// The longest run of equal values, along the row, of the 8 x 8 mean of the shown picture (what
// the eye sees of the fine pattern at reading distance).
int widest_band(const ibitmap &bm) {
    int widest = 0, run = 1, prev = -1;
    for (int x = 0; x + 8 <= bm.width; ++x) {
        int sum = 0;
        for (int y = 0; y < 8; ++y)
            for (int i = 0; i < 8; ++i) sum += bm.data[size_t(y) * bm.scanline + size_t(x + i)];
        run = sum == prev ? run + 1 : 1;
        widest = std::max(widest, run);
        prev = sum;
    }
    return widest;
}

TEST(Dither16, SmoothGradientShowsNoBandWiderThanEightPixels) {
    const int w = 1072, h = 8;
    Bitmap dithered(new_ibitmap(w, h, 8)), truncated(new_ibitmap(w, h, 8));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = x * 255 / (w - 1);
            byte(*dithered, x, y) = uint8_t(v);
            byte(*truncated, x, y) = uint8_t((v >> 4) * 17); // a panel given the bytes as they are
        }
    ASSERT_TRUE(dither_to_16_levels(*dithered));
    EXPECT_LE(widest_band(*dithered), 8);
    EXPECT_GT(widest_band(*truncated), 30); // the measure does see the bands of plain levels
}

// A part dithered with its place in the whole as phase matches the whole, so a page made only
// as far as the screen shows it has the same pattern as if made entirely.
TEST(Dither16, APartWithItsPhaseMatchesTheWhole) {
    Bitmap whole(new_ibitmap(37, 21, 8)), part(new_ibitmap(11, 6, 8));
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x) byte(*whole, x, y) = uint8_t(x * 7 + y * 3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 11; ++x) byte(*part, x, y) = byte(*whole, 13 + x, 5 + y);
    ASSERT_TRUE(dither_to_16_levels(*whole));
    ASSERT_TRUE(dither_to_16_levels(*part, 13, 5));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 11; ++x) ASSERT_EQ(byte(*part, x, y), byte(*whole, 13 + x, 5 + y));
}

TEST(Dither16, OnlyGreyPicturesAreDithered) {
    Bitmap colour(new_ibitmap(5, 3, 24));
    std::memset(colour->data, 100, size_t(colour->scanline) * 3);
    EXPECT_FALSE(dither_to_16_levels(*colour));
    for (int i = 0; i < colour->scanline * 3; ++i) ASSERT_EQ(colour->data[i], 100);
}

} // namespace
