// The display settings of a book: the start-up depth by screen, the values the entries stand
// for, and the display configuration that exists only while the viewer runs.
#include <gtest/gtest.h>

#include "desktop/desktop_control.h"
#include "platform/device_paths.h"
#include "platform/inkview.h"
#include "settings/display_settings.h"
#include "tests/support/test_support.h"

namespace {

TEST(DisplaySettings, DefaultsAreNeutralAndTheDepthFollowsTheScreen) {
    // Depth index 0, 1 and 2 stand for 4, 8 and 24 bits. A 32-bit screen has no entry of its own
    // and is expected to start at index 1, so at 8 bits.
    struct Case { int screen_depth, depth_idx, bits; } cases[] = {
        {4, 0, 4}, {8, 1, 8}, {24, 2, 24}, {32, 1, 8}};
    for (auto c : cases) {
        Settings s;
        // Index 0 is not neutral: it stands for brightness 128 and gamma 2.0. Starting from it
        // proves that the defaults are really set by the call.
        s.brightness_idx = s.contrast_idx = s.gamma_idx = 0;
        set_display_defaults(s, c.screen_depth);
        EXPECT_EQ(s.depth_idx, c.depth_idx) << c.screen_depth;
        EXPECT_EQ(display_depth_bits(s), c.bits) << c.screen_depth;
        const DisplayAdjustment a = display_adjustment(s);
        EXPECT_EQ(a.brightness, 0);
        EXPECT_EQ(a.contrast, 0);
        EXPECT_DOUBLE_EQ(a.gamma, 1.0);
    }
}

TEST(DisplaySettings, EntriesGiveTheirValues) {
    struct Case { int brightness_idx, contrast_idx, gamma_idx, brightness, contrast; double gamma; }
    // Entry 4 is the neutral middle of brightness and contrast, and the checked entries lie 32
    // apart per step: entry 3 gives 32, entry 5 gives -32. Gamma falls as its index rises, from
    // 2.0 at 0 to 0.2 at 9.
    cases[] = {{0, 8, 9, 128, -128, 0.2}, {3, 5, 0, 32, -32, 2.0}, {4, 4, 1, 0, 0, 1.8}};
    for (auto c : cases) {
        Settings s;
        s.brightness_idx = c.brightness_idx;
        s.contrast_idx = c.contrast_idx;
        s.gamma_idx = c.gamma_idx;
        const DisplayAdjustment a = display_adjustment(s);
        EXPECT_EQ(a.brightness, c.brightness);
        EXPECT_EQ(a.contrast, c.contrast);
        EXPECT_DOUBLE_EQ(a.gamma, c.gamma);
    }
}

TEST(DisplaySettings, TheConfigurationHoldsTheIndicesAndTakesBackOnlyValidOnes) {
    lmqtest::use_fresh_device_root();
    lmqdesk::reset_device();
    const std::string file = device_path(paths::kDisplayConfig);
    Settings s;
    // The contrast index is left alone on purpose of the check below, which expects its starting
    // value 4 in the configuration.
    s.brightness_idx = 2;
    s.gamma_idx = 9;
    s.depth_idx = 0;
    open_display_config(s, nullptr);
    ASSERT_NE(s.display_config, nullptr);
    EXPECT_EQ(ReadInt(s.display_config, "brightness", -1), 2);
    EXPECT_EQ(ReadInt(s.display_config, "contrast", -1), 4);
    EXPECT_EQ(ReadInt(s.display_config, "gamma", -1), 9);
    EXPECT_EQ(ReadInt(s.display_config, "depth", -1), 0);

    WriteInt(s.display_config, "brightness", 8);
    WriteInt(s.display_config, "contrast", 9); // one past the list
    WriteInt(s.display_config, "gamma", -1);
    WriteInt(s.display_config, "depth", 2);
    // Each value is judged by itself: brightness 8 and depth 2 are taken, while contrast 9 and
    // gamma -1 are out of range and leave the earlier 4 and 9 in place.
    read_display_edit(s);
    EXPECT_EQ(s.brightness_idx, 8);
    EXPECT_EQ(s.contrast_idx, 4);
    EXPECT_EQ(s.gamma_idx, 9);
    EXPECT_EQ(s.depth_idx, 2);

    // Saved first so that the file surely exists; otherwise its absence after the close would
    // prove nothing.
    SaveConfig(s.display_config);
    ASSERT_TRUE(lmqtest::file_exists(file));
    close_display_config(s);
    EXPECT_EQ(s.display_config, nullptr);
    EXPECT_FALSE(lmqtest::file_exists(file));
}

} // namespace
