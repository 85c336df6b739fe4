// Device capabilities from the software version text, the model table and the override file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/devcaps.h"
#include "tests/support/test_support.h"

namespace {

// Runs one probe from a clean state. The version variable and the override file must both be in
// place before probe_devcaps reads them; an empty override_text writes no file, so the fresh root
// then holds no override.
DevCaps probe(const std::string &version, const std::string &override_text = "",
              unsigned override_model = 0) {
    std::string root = lmqtest::use_fresh_device_root();
    setenv("LMQ_SOFTWARE_VERSION", version.c_str(), 1);
    if (!override_text.empty())
        lmqtest::write_file(root + "/mnt/ext1/system/share/lmq/" +
                                std::to_string(override_model) + ".cfg",
                            override_text);
    // The capabilities are one global, so without this reset the fields set by an earlier probe
    // could show through in this one.
    g_devcaps = DevCaps{};
    probe_devcaps();
    return g_devcaps;
}

TEST(DevCaps, VersionScanAndModelRow) {
    DevCaps c = probe("U612.4.1.123");
    EXPECT_EQ(c.model_number, 612u);
    EXPECT_EQ(c.firmware_major, 4u);
    // The text splits as model 612, firmware major 4, minor 1; the last number is not checked.
    EXPECT_EQ(c.firmware_minor, 1u);
    EXPECT_TRUE(c.has_new_config_struct);
    EXPECT_TRUE(c.lr_rotate);
    EXPECT_TRUE(c.has_touchscreen);
}

TEST(DevCaps, ColourModelTakesThePageMapProfile) {
    DevCaps c = probe("X801.2.3.4");
    EXPECT_EQ(c.max_screen_depth, 24);
    EXPECT_FALSE(c.has_dpad_buttons);
    EXPECT_FALSE(c.has_back_button);
    EXPECT_EQ(c.pagemap_width, 24);
    EXPECT_EQ(c.pagemap_height, 32);
    EXPECT_EQ(c.pagemap_margin, 0);
    EXPECT_FALSE(c.has_new_config_struct);
}

TEST(DevCaps, KeysWithoutTouchScreen) {
    DevCaps c = probe("A902.5.0.1");
    EXPECT_FALSE(c.has_touchscreen);
    EXPECT_TRUE(c.has_mag_buttons);
    EXPECT_TRUE(c.has_volume_buttons);
    EXPECT_TRUE(c.lr_rotate);
}

TEST(DevCaps, OverrideFileReplacesFields) {
    DevCaps c = probe("U632.6.5.1", "has_touchscreen=0\nmax_screen_depth=4\npagemap_clear=300\n", 632);
    EXPECT_FALSE(c.has_touchscreen);
    EXPECT_EQ(c.max_screen_depth, 4);
    // The field keeps the low byte only: 300 & 0xFF is 44.
    EXPECT_EQ(c.pagemap_clear, 300 & 0xFF);
    EXPECT_TRUE(c.has_dpad_buttons); // -1 (absent) keeps the field
}

TEST(DevCaps, UnparsedVersionReadsTheOverrideOfModelZero) {
    // Without digits the model number stays 0, so the override is looked up as 0.cfg, the file
    // written here.
    DevCaps c = probe("no digits here", "has_menu_button=0\n", 0);
    EXPECT_EQ(c.model_number, 0u);
    EXPECT_FALSE(c.has_menu_button);
    EXPECT_FALSE(c.has_new_config_struct);
}

} // namespace
