// The image buffer: scanlines, size refusals, the grey formula, the accessors at every depth,
// and the output depth limits.
#include <cstdlib>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "image/decode_limits.h"
#include "image/ibitmap.h"
#include "image_fixtures.h"

namespace {

using imgtest::at;

struct Freer {
    void operator()(ibitmap *bm) const { std::free(bm); }
};
using Bitmap = std::unique_ptr<ibitmap, Freer>;

Bitmap zeroed(int w, int h, int depth) {
    Bitmap bm(new_ibitmap(w, h, depth));
    if (bm) std::memset(bm->data, 0, size_t(bm->scanline) * bm->height);
    return bm;
}

TEST(IbitmapTest, ScanlineIsPaddedToWholeWords) {
    struct Case {
        int width, depth, scanline;
    };
    const Case cases[] = {{10, 24, 32}, {1, 4, 4},   {7, 8, 8}, {8, 4, 4},        {9, 4, 8},
                          {1, 32, 4},   {3, 24, 12}, {0, 8, 0}, {65532, 8, 65532}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.depth);
        Bitmap bm(new_ibitmap(c.width, 2, c.depth));
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(bm->scanline, c.scanline);
        EXPECT_EQ(bm->width, c.width);
        EXPECT_EQ(bm->height, 2);
        EXPECT_EQ(bm->depth, c.depth);
    }
}

TEST(IbitmapTest, SizesTheHeaderOrTheMemoryLimitCannotHoldAreRefused) {
    struct Case {
        int width, height, depth;
    };
    const Case refused[] = {
        {65536, 1, 8},     // wider than the header holds
        {1, 65536, 8},     // higher than the header holds
        {21846, 1, 24},    // row of 65540 bytes
        {16384, 1, 32},    // row of 65536 bytes
        {65533, 1, 8},     // 65533 bytes, padded to 65536
        {65535, 65535, 8}, // 4 GiB: wraps 32-bit sizes, far over the limit
        {-1, 1, 8},        {1, -1, 8}, {1, 1, 0},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.depth);
        EXPECT_FALSE(ibitmap_size_ok(c.width, c.height, c.depth));
        EXPECT_EQ(new_ibitmap(c.width, c.height, c.depth), nullptr);
    }
    // Right at the edges the header holds.
    EXPECT_TRUE(ibitmap_size_ok(21844, 1, 24));
    EXPECT_FALSE(ibitmap_size_ok(21845, 1, 24)); // 65535 bytes, padded to 65536
    EXPECT_TRUE(ibitmap_size_ok(65532, 1, 8));
    EXPECT_TRUE(ibitmap_size_ok(65535, 1, 4));
    EXPECT_TRUE(ibitmap_size_ok(1, 65535, 24));
    // The page limit: rows of 16384 bytes, as many as fit with the header, and one more.
    const int rows = int((page_byte_limit() - 8) / 16384);
    EXPECT_TRUE(ibitmap_size_ok(16384, rows, 8));
    EXPECT_FALSE(ibitmap_size_ok(16384, rows + 1, 8));
    EXPECT_STREQ(ibitmap_size_problem(16384, rows + 1, 8), "over the memory limit");
}

// The page limit follows the machine's memory: a tenth of it, never below the floor a page of
// a small reader needs nor above the input ceiling.
TEST(IbitmapTest, PageLimitFollowsTheMachinesMemory) {
    constexpr uint64_t MiB = uint64_t{1} << 20;
    struct Case {
        uint64_t physical, limit;
    };
    const Case cases[] = {
        {0, kMinPageBytes},                   // the system does not say
        {128 * MiB, kMinPageBytes},           // below the floor
        {256 * MiB, 256 * MiB / 10},          // the smallest reader: 25.6 MB pages
        {1024 * MiB, 1024 * MiB / 10},        // the largest
        {uint64_t(24) << 30, kMaxImageBytes}, // a desktop: the ceiling
        {UINT64_MAX, kMaxImageBytes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.physical);
        EXPECT_EQ(page_limit_for_memory(c.physical), c.limit);
    }
    const uint64_t limit = page_byte_limit();
    EXPECT_GE(limit, kMinPageBytes);
    EXPECT_LE(limit, kMaxImageBytes);
}

TEST(IbitmapTest, GreyOfAColour) {
    struct Case {
        int r, g, b, grey;
    };
    const Case cases[] = {{255, 255, 255, 255},  {0, 0, 0, 0},     {128, 128, 128, 128},
                          {255, 0, 0, 76},       {0, 255, 0, 150}, {0, 0, 255, 29},
                          {256 + 255, 0, 0, 76}, {-1, -1, -1, 255}};
    for (const Case &c : cases)
        EXPECT_EQ(rgb_to_grey(c.r, c.g, c.b), c.grey) << c.r << "," << c.g << "," << c.b;
}

TEST(IbitmapTest, FourBitPixelsAreNibbles) {
    Bitmap bm = zeroed(6, 2, 4);
    ASSERT_NE(bm, nullptr);
    // 200 grey -> nibble 12 -> reads back 204.
    EXPECT_EQ(set_pixel_rgb(bm.get(), 0, 0, 200, 200, 200), 0);
    EXPECT_EQ(at(bm.get(), 0, 0), 0xC0);
    EXPECT_EQ(get_pixel_grey(bm.get(), 0, 0), 204);
    // x = 3 changes only the low nibble of byte 1; the high nibble written before stays.
    ASSERT_EQ(set_pixel_rgb(bm.get(), 2, 1, 255, 255, 255), 0);
    ASSERT_EQ(set_pixel_rgb(bm.get(), 3, 1, 0x77, 0x77, 0x77), 0);
    EXPECT_EQ(at(bm.get(), 0, 1), 0x00);
    EXPECT_EQ(at(bm.get(), 1, 1), 0xF7);
    EXPECT_EQ(at(bm.get(), 2, 1), 0x00);
    // Colour is reduced to grey and truncated, never rounded: grey 76 -> nibble 4.
    ASSERT_EQ(set_pixel_rgb(bm.get(), 5, 0, 255, 0, 0), 0);
    EXPECT_EQ(at(bm.get(), 2, 0) & 0x0F, 4);
    int r = -1, g = -1, b = -1;
    EXPECT_EQ(get_pixel_rgb(bm.get(), 5, 0, &r, &g, &b), 0);
    EXPECT_EQ(r, 68);
    EXPECT_EQ(g, 68);
    EXPECT_EQ(b, 68);
}

TEST(IbitmapTest, ColourBytesAreBlueGreenRed) {
    Bitmap bm24 = zeroed(2, 1, 24);
    Bitmap bm32 = zeroed(2, 1, 32);
    ASSERT_TRUE(bm24 && bm32);
    bm32->data[4] = 0x5A; // byte 0 of pixel 1 is not a component
    for (ibitmap *bm : {bm24.get(), bm32.get()}) {
        SCOPED_TRACE(bm->depth);
        ASSERT_EQ(set_pixel_rgb(bm, 1, 0, 10, 20, 30), 0);
        int r = 0, g = 0, b = 0;
        ASSERT_EQ(get_pixel_rgb(bm, 1, 0, &r, &g, &b), 0);
        EXPECT_EQ(r, 10);
        EXPECT_EQ(g, 20);
        EXPECT_EQ(b, 30);
        EXPECT_EQ(get_pixel_grey(bm, 1, 0), rgb_to_grey(10, 20, 30));
    }
    const unsigned char want24[] = {0, 0, 0, 30, 20, 10};
    EXPECT_EQ(std::memcmp(bm24->data, want24, 6), 0);
    const unsigned char want32[] = {0, 0, 0, 0, 0x5A, 30, 20, 10};
    EXPECT_EQ(std::memcmp(bm32->data, want32, 8), 0);
    // An 8-bit write stores the grey.
    Bitmap bm8 = zeroed(1, 1, 8);
    ASSERT_EQ(set_pixel_rgb(bm8.get(), 0, 0, 0, 255, 0), 0);
    EXPECT_EQ(bm8->data[0], 150);
}

TEST(IbitmapTest, DepthsTheAccessorsDoNotHandle) {
    for (int depth : {1, 2, 16}) {
        SCOPED_TRACE(depth);
        Bitmap bm(new_ibitmap(4, 2, depth));
        ASSERT_NE(bm, nullptr);
        std::memset(bm->data, 0xAB, size_t(bm->scanline) * bm->height);
        int r = 9, g = 9, b = 9;
        EXPECT_EQ(get_pixel_rgb(bm.get(), 1, 1, &r, &g, &b), -1);
        EXPECT_EQ(r + g + b, 0);
        EXPECT_EQ(get_pixel_grey(bm.get(), 1, 1), 0);
        EXPECT_EQ(set_pixel_rgb(bm.get(), 1, 1, 1, 2, 3), -1);
        for (size_t i = 0; i < size_t(bm->scanline) * bm->height; ++i)
            ASSERT_EQ(bm->data[i], 0xAB);
    }
}

TEST(IbitmapTest, OutOfRangeAccessFailsWithoutTouchingMemory) {
    // A 1 x 1 block: any access outside would be caught by the address sanitizer.
    Bitmap bm(new_ibitmap(1, 1, 8));
    ASSERT_NE(bm, nullptr);
    bm->data[0] = 77;
    const int places[][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {70000, 0}, {0, 70000}};
    for (const auto &p : places) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        int r = 5, g = 5, b = 5;
        EXPECT_EQ(get_pixel_rgb(bm.get(), p[0], p[1], &r, &g, &b), -1);
        EXPECT_EQ(r, 5); // nothing written
        EXPECT_EQ(get_pixel_grey(bm.get(), p[0], p[1]), 0);
        EXPECT_EQ(set_pixel_rgb(bm.get(), p[0], p[1], 0, 0, 0), -1);
    }
    EXPECT_EQ(bm->data[0], 77);
    int r = 0, g = 0, b = 0;
    EXPECT_EQ(get_pixel_rgb(nullptr, 0, 0, &r, &g, &b), -1);
    EXPECT_EQ(get_pixel_grey(nullptr, 0, 0), 0);
    EXPECT_EQ(set_pixel_rgb(nullptr, 0, 0, 1, 1, 1), -1);
}

TEST(IbitmapTest, DepthLimits) {
    struct Case {
        int max_setting, max_after;
        int clamp_in, clamp_out;
    };
    const Case cases[] = {
        {2, 4, 1, 4},   {2, 4, 24, 4}, {8, 8, 1, 4},   {8, 8, 8, 8},
        {8, 8, 24, 8},  {8, 8, 4, 4},  {24, 24, 8, 8}, {24, 24, 32, 24},
        {24, 24, 2, 4}, {4, 4, 8, 4},  {-5, 4, 16, 4}, {24, 24, 16, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.max_setting << " " << c.clamp_in);
        imgtest::MaxDepth hold(c.max_setting);
        EXPECT_EQ(get_max_depth(), c.max_after);
        EXPECT_EQ(clamp_depth(c.clamp_in), c.clamp_out);
    }
    EXPECT_EQ(get_max_depth(), 8);
}

} // namespace
