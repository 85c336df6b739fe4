// The level map built from brightness, contrast and gamma, and ModifyImage, whose per-depth
// loops must give exactly what the per-pixel definition through the accessors gives.
#include <cstdlib>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "image/adjustments.h"
#include "image/ibitmap.h"
#include "image_fixtures.h"

namespace {

TEST(AdjustmentsTest, LevelsOfTheListedSettings) {
    struct Point {
        int in, out;
    };
    struct Case {
        int b, c;
        double g;
        std::vector<Point> points;
    };
    // Brightness is added and the sum clamped to 0..255: 222 + 32 = 254, while 240 stops at 255.
    // Contrast leaves 128 where it is and moves the rest away from it (64 to 22, 200 to 247) or,
    // when negative, towards it (0 to 86). Gamma raises level / 255 to the power 1 / gamma: at
    // 2.0, 64 gives about 127.7, rounded to 128.
    const Case cases[] = {
        {32, 0, 1.0, {{0, 32}, {100, 132}, {222, 254}, {223, 255}, {240, 255}, {255, 255}}},
        {0, 64, 1.0, {{0, 0}, {64, 22}, {128, 128}, {200, 247}, {255, 255}}},
        {0, -128, 1.0, {{0, 86}, {128, 128}, {255, 170}}},
        {-128, 0, 1.0, {{0, 0}, {100, 0}, {128, 0}, {129, 1}, {255, 127}}},
        {0, 0, 2.0, {{0, 0}, {64, 128}, {128, 181}, {255, 255}}},
        {0, 0, 0.5, {{64, 16}, {128, 64}, {255, 255}}},
        {0, 0, 1.0, {{0, 0}, {1, 1}, {127, 127}, {254, 254}, {255, 255}}},
        // Out of range brightness or contrast is taken as 0, a negative gamma as 1.
        {300, -256, -2.0, {{0, 0}, {77, 77}, {255, 255}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.b << " " << c.c << " " << c.g);
        AdjustmentTable table;
        build_adjustment_table(table, c.b, c.c, c.g);
        for (const Point &p : c.points)
            EXPECT_EQ(table.levels[p.in], p.out) << p.in;
    }
    // The two clamped stretches in full: with -128 every level up to 128 ends at 0, and with 32
    // level 223 is the first to reach 255.
    AdjustmentTable table;
    build_adjustment_table(table, -128, 0, 1.0);
    for (int i = 0; i <= 128; ++i)
        EXPECT_EQ(table.levels[i], 0) << i;
    build_adjustment_table(table, 32, 0, 1.0);
    for (int i = 223; i <= 255; ++i)
        EXPECT_EQ(table.levels[i], 255) << i;
}

TEST(AdjustmentsTest, EnabledAndChangedFlags) {
    struct Step {
        int b, c;
        double g;
        bool enabled, changed;
    };
    const Step steps[] = {
        {0, 0, 1.0, false, true},  // the first build fills levels[i] = i
        {0, 0, 1.0, false, false}, // the same values again change nothing
        {32, 0, 1.0, true, true},  {32, 0, 1.0, true, false},
        {0, 0, 1.0, false, true},                              // back to neutral
        {0, 0, 1.2, true, true},   {999, 0, 1.0, false, true}, // taken as 0: neutral
    };
    // One table goes through all the steps, so "changed" is judged against what the step before
    // left behind; reordering the steps alters the expected flags.
    AdjustmentTable table;
    EXPECT_FALSE(table.enabled);
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << s.b << " " << s.c << " " << s.g);
        EXPECT_EQ(build_adjustment_table(table, s.b, s.c, s.g), s.changed);
        EXPECT_EQ(table.enabled, s.enabled);
    }
}

// Level 255 is 1.0 before the power is taken, so it has to stay 255 under any exponent. Gamma 0 is
// not replaced by the neutral 1 as a negative one is, hence the table counts as enabled.
TEST(AdjustmentsTest, ExtremeGammaStaysInRange) {
    for (double g : {0.0, 1e-9, 1e9}) {
        AdjustmentTable table;
        build_adjustment_table(table, 0, 0, g);
        EXPECT_TRUE(table.enabled);
        EXPECT_EQ(table.levels[255], 255) << g;
    }
}

TEST(AdjustmentsTest, FourBitPixelWithBrightness) {
    AdjustmentTable table;
    build_adjustment_table(table, 32, 0, 1.0);
    ibitmap *bm = new_ibitmap(1, 1, 4);
    ASSERT_NE(bm, nullptr);
    bm->data[0] = 0x80; // nibble 8: grey 136
    imgtest::capture_log();
    ModifyImage(table, bm);
    // The only pixel sits in the high nibble: 8 x 17 = 136, plus 32 is 168, whose upper four bits
    // are 10.
    EXPECT_EQ(bm->data[0] >> 4, 10); // 168 >> 4
    std::free(bm);
    // Below 8 bits the log gives the depth itself as the byte count.
    EXPECT_EQ(imgtest::log_text(), "ModifyImage: depth = 4, bytes = 4\n");
}

// The definition: every pixel read checked, written unchecked with the mapped components.
void reference_modify(const AdjustmentTable &table, ibitmap *bm) {
    if (!table.enabled) return;
    for (int y = 0; y < bm->height; ++y)
        for (int x = 0; x < bm->width; ++x) {
            int r, g, b;
            // A result other than 0 means the pixel could not be read; it then keeps its bytes,
            // and ModifyImage has to leave it alone too.
            if (get_pixel_rgb(bm, x, y, &r, &g, &b) == 0)
                set_pixel_rgb(bm, x, y, table.levels[r], table.levels[g], table.levels[b], true);
        }
}

TEST(AdjustmentsTest, ModifyImageMatchesThePerPixelDefinition) {
    // The fixed seed gives the same maps and pixels on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    struct Case {
        int width, height, depth;
    };
    // Odd widths at 4 bits end a row in half a byte: 7 pixels fill three bytes and one nibble.
    const Case cases[] = {{1, 1, 4},  {7, 3, 4},   {8, 2, 4},  {13, 5, 8}, {16, 2, 8},
                          {5, 4, 24}, {11, 3, 24}, {3, 3, 32}, {6, 2, 16}, {9, 2, 1}};
    for (int settings = 0; settings < 3; ++settings) {
        AdjustmentTable table;
        if (settings == 0) build_adjustment_table(table, 32, -64, 1.4);
        if (settings == 1) { // a random map, so every entry matters
            table.enabled = true;
            for (auto &level : table.levels)
                level = static_cast<uint8_t>(rng());
        }
        if (settings == 2) build_adjustment_table(table, 0, 0, 1.0); // disabled: unchanged
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "settings " << settings << " " << c.width << "x"
                                            << c.height << "x" << c.depth);
            ibitmap *fast = new_ibitmap(c.width, c.height, c.depth);
            ibitmap *slow = new_ibitmap(c.width, c.height, c.depth);
            ASSERT_TRUE(fast && slow);
            // The pixel rows start after 8 header bytes. The random fill begins there so that
            // size, depth and scanline stay valid, and it reaches any padding at the row ends as
            // well.
            size_t bytes = 8 + size_t(fast->scanline) * fast->height;
            auto *raw = reinterpret_cast<unsigned char *>(fast);
            for (size_t i = 8; i < bytes; ++i)
                raw[i] = static_cast<unsigned char>(rng());
            std::memcpy(slow, fast, bytes);
            ModifyImage(table, fast);
            reference_modify(table, slow);
            // The whole buffer is compared, header and padding included, so a stray write to an
            // unused nibble or past a row's last pixel fails just like a wrong level.
            EXPECT_EQ(std::memcmp(fast, slow, bytes), 0);
            std::free(fast);
            std::free(slow);
        }
    }
}

// The table is enabled on purpose: with a neutral one, a return for "nothing to do" could hide a
// missing null check. Passing means only that the call comes back.
TEST(AdjustmentsTest, NullBitmapIsIgnored) {
    AdjustmentTable table;
    build_adjustment_table(table, 32, 0, 1.0);
    ModifyImage(table, nullptr);
}

} // namespace
